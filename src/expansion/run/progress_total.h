#ifndef QUORVANE_EXPANSION_RUN_PROGRESS_TOTAL_H
#define QUORVANE_EXPANSION_RUN_PROGRESS_TOTAL_H

#include "expansion/core/run_params.h"
#include "expansion/run/source_survey.h"
#include "sqlite/sqlite_con.h"

// The progress bar's total: the positions that the source gives. Where the
// run made a pass over the source (the rows method), its count; otherwise one
// aggregate statement inside SQLite over the bounds as SQL numbers (a close
// count where a bound is not an integer), which no source row leaves. 0 when
// the aggregate fails: the bar then shows no total, and the run meets the
// failure itself.
double progress_total(sqlite::sqlite_con& con, const run_params& params,
                      const source_survey_counts& survey);

#endif
