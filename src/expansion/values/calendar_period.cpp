/*
 * Numbers the weeks, months, quarters and years that days fall in, and turns such a number back
 * into its first day. Consecutive periods have consecutive numbers, also below 0.
 */
#include "expansion/values/calendar_period.h"

#include "expansion/values/calendar_date.h"

namespace {

// 1970-01-01 was a Thursday: the week of day 0 began on day -3.
constexpr std::int64_t monday_shift = 3;

}  // namespace

std::int64_t period_of(period_unit unit, std::int64_t day) {
    if (unit == period_unit::day) return day;
    // Days -3 to 3 give week 0, and day -4 gives -1.
    if (unit == period_unit::week) return floor_div(day + monday_shift, 7);
    const civil_date date = civil_from_days(day);
    switch (unit) {
    case period_unit::month:
        // Months count from January of year 0, so January 1970 is 23640.
        return date.year * 12 + (date.month - 1);
    case period_unit::quarter:
        return date.year * 4 + (date.month - 1) / 3;
    default:
        return date.year;
    }
}

std::int64_t period_start(period_unit unit, std::int64_t period) {
    switch (unit) {
    case period_unit::day:
        return period;
    case period_unit::week:
        return period * 7 - monday_shift;
    case period_unit::month:
        // Rounding down keeps the month in range: period -1 is month 12 of year -1.
        return days_from_civil(floor_div(period, 12),
                               static_cast<int>(period - floor_div(period, 12) * 12) + 1, 1);
    case period_unit::quarter:
        return days_from_civil(floor_div(period, 4),
                               static_cast<int>(period - floor_div(period, 4) * 4) * 3 + 1, 1);
    default:
        return days_from_civil(period, 1, 1);
    }
}
