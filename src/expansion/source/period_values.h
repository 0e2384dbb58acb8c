#ifndef QUORVANE_EXPANSION_SOURCE_PERIOD_VALUES_H
#define QUORVANE_EXPANSION_SOURCE_PERIOD_VALUES_H

#include "expansion/core/run_params.h"
#include "expansion/source/source_row.h"
#include "expansion/values/calendar_period.h"

#include <cstdint>

// The values of one output row, a period of a source row as the reader
// read it: what every way of writing binds or yields for it.

// The position: the period's first day (a day or number for the day unit).
inline std::int64_t period_position(const run_params& params, std::int64_t period) {
    return params.unit == period_unit::day ? period : period_start(params.unit, period);
}

// The range's days in the period, inside the window.
inline std::int64_t period_day_count(const run_params& params, const source_row& row,
                                     std::int64_t period) {
    return period_days(params.unit, period, row.first_day, row.last_day);
}

// With digits, rounds each present expansion value of the row to whole units
// of its last digit, shared out over its pieces (largest_remainder.h).
void round_parts(const run_params& params, source_row& row);

// The period's share of expansion column column (present in the row): pro
// rata by days, or the part rounded to digits.
double period_share(const run_params& params, const source_row& row, std::size_t column,
                    std::int64_t period);

#endif
