/*
 * Checks a method's name and turns it into the method and way of a run_params, by exact,
 * case-sensitive comparison.
 */
#include "expansion/entry/method_name.h"

#include <cstring>

namespace {

const char* const bulk_ways[] = {"bulk writer", "bulk one statement"};

}  // namespace

bool is_method_name(const char* name) {
    if (std::strcmp(name, "rows") == 0 || std::strcmp(name, "bulk") == 0) return true;
    for (const char* way : bulk_ways) {
        if (std::strcmp(name, way) == 0) return true;
    }
    return false;
}

void set_method(run_params& params, const char* name) {
    // Any name but "rows" ends up as bulk, so an unknown one has to be refused with
    // is_method_name() beforehand.
    params.method = std::strcmp(name, "rows") == 0 ? method_kind::rows : method_kind::bulk;
    params.way = std::strcmp(name, bulk_ways[0]) == 0   ? write_way::writer
                 : std::strcmp(name, bulk_ways[1]) == 0 ? write_way::one_statement
                                                        : write_way::chosen;
}
