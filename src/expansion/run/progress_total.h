#ifndef QUORVANE_EXPANSION_RUN_PROGRESS_TOTAL_H
#define QUORVANE_EXPANSION_RUN_PROGRESS_TOTAL_H

#include "expansion/core/run_params.h"
#include "sqlite/sqlite_con.h"

// The progress bar's first total, before the run reads any value: an
// aggregate inside SQLite over the bounds of the source's first rows as SQL
// numbers (a close count where a bound is not an integer), scaled to the
// source's count of rows: exact for a source of up to 100,000 rows, an
// estimate beyond, which the bar raises where the run passes it (the rows
// method's pass over the source gives the exact count later). 0 when the
// aggregate fails: the run meets the failure itself. An interrupt during
// either query ends the run (run_interrupted).
double progress_total(sqlite::sqlite_con& con, const run_params& params);

#endif
