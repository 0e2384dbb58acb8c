#ifndef QUORVANE_EXPANSION_VALUES_CALENDAR_PERIOD_H
#define QUORVANE_EXPANSION_VALUES_CALENDAR_PERIOD_H

#include <cstdint>

// The periods of day positions that an output row stands for: each starts on
// its first day (ISO weeks on a Monday); numbers that are no dates have days only.
enum class period_unit { day, week, month, quarter, year };

// Periods of calendar days (calendar_date.h) counted from 1970 on: a week is
// Monday to Sunday, as ISO 8601 has it; a month, quarter or year starts on
// its first day. The day unit's period of a day is that day.

// The period that holds day.
std::int64_t period_of(period_unit unit, std::int64_t day);

// The first day of a period.
std::int64_t period_start(period_unit unit, std::int64_t period);

// The days from first to last (first <= last) that lie in a period.
inline std::int64_t period_days(period_unit unit, std::int64_t period, std::int64_t first,
                                std::int64_t last) {
    if (unit == period_unit::day) return 1;
    const std::int64_t start = period_start(unit, period);
    const std::int64_t end = period_start(unit, period + 1) - 1;
    return (end < last ? end : last) - (start > first ? start : first) + 1;
}

#endif
