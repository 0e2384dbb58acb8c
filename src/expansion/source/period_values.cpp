#include "expansion/source/period_values.h"

double period_share(const run_params& params, const source_row& row, std::size_t column,
                    std::int64_t period) {
    if (params.unit == period_unit::day) return row.exp[column];
    return row.exp_total[column] * static_cast<double>(period_day_count(params, row, period)) /
           row.range_days;
}
