#include "expansion/core/append_target.h"

#include <climits>

bool writes_row_by_row(const append_target& target) {
    return target.explicit_ids || target.has_triggers;
}

std::uint64_t ids_left(std::int64_t last_id) {
    // Two's complement: from a negative largest id the count passes INT64_MAX.
    return static_cast<std::uint64_t>(INT64_MAX) - static_cast<std::uint64_t>(last_id);
}
