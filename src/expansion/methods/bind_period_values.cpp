/*
 * Gives an output row its own expansion shares and day count, on top of the values already bound
 * for its source row.
 */
#include "expansion/methods/bind_period_values.h"

#include "expansion/source/period_values.h"

int bind_period_values(sqlite3_stmt* stmt, const run_params& params, const source_row& row,
                       std::int64_t period, int first_exp) {
    int result = SQLITE_OK;
    for (std::size_t i = 0; i < row.exp.size(); ++i) {
        // An absent value is not bound here, so its parameter keeps what it held.
        if (!row.exp_present[i]) continue;
        result |= sqlite3_bind_double(stmt, first_exp + static_cast<int>(i),
                                      period_share(params, row, i, period));
    }
    if (params.days_col.empty()) return result;
    const int days_parameter =
        4 + static_cast<int>(params.copy_cols.size() + params.exp_cols.size());
    return result | sqlite3_bind_int64(stmt, days_parameter, period_day_count(params, row, period));
}
