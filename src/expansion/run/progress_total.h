#ifndef QUORVANE_EXPANSION_RUN_PROGRESS_TOTAL_H
#define QUORVANE_EXPANSION_RUN_PROGRESS_TOTAL_H

#include "expansion/core/run_params.h"
#include "expansion/run/source_survey.h"
#include "sqlite/sqlite_con.h"

// The progress bar's total: the positions that the source gives. Where the
// run made a pass over the source (the rows method), its count; otherwise an
// aggregate inside SQLite over the bounds of the source's first rows as SQL
// numbers (a close count where a bound is not an integer), scaled to the
// source's count of rows: exact for a source of up to 100,000 rows, an
// estimate beyond, which the bar raises where the run passes it. 0 when the
// aggregate fails: the bar then shows no total, and the run meets the failure
// itself. An interrupt during either query ends the run (run_interrupted).
double progress_total(sqlite::sqlite_con& con, const run_params& params,
                      const source_survey_counts& survey);

#endif
