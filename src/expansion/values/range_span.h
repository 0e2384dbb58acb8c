#ifndef QUORVANE_EXPANSION_VALUES_RANGE_SPAN_H
#define QUORVANE_EXPANSION_VALUES_RANGE_SPAN_H

#include <cstdint>

// The positions after the first of a range first..last with first <= last,
// in unsigned arithmetic, so that the widest range does not overflow.
inline std::uint64_t range_span(std::int64_t first, std::int64_t last) {
    return static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first);
}

// The number of positions of such a range, as the divisor of its expansion values.
inline double range_positions(std::int64_t first, std::int64_t last) {
    // Added as doubles: the widest range has 2^64 positions, one past 64 bits.
    return static_cast<double>(range_span(first, last)) + 1;
}

#endif
