#ifndef QUORVANE_EXPANSION_METHODS_BIND_PERIOD_VALUES_H
#define QUORVANE_EXPANSION_METHODS_BIND_PERIOD_VALUES_H

#include "expansion/core/run_params.h"
#include "expansion/source/source_row.h"

#include <sqlite3.h>

#include <cstdint>

// Binds what an output row of a period has of its own (varying_values):
// its expansion shares from parameter first_exp on, and its days as the
// parameter after the copy and expansion values (?4 on), when the run has
// a days column. SQLite's results, or-ed.
int bind_period_values(sqlite3_stmt* stmt, const run_params& params, const source_row& row,
                       std::int64_t period, int first_exp);

#endif
