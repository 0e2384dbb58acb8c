#ifndef QUORVANE_EXPANSION_RUN_OPEN_OUTPUT_FOR_APPEND_H
#define QUORVANE_EXPANSION_RUN_OPEN_OUTPUT_FOR_APPEND_H

#include "expansion/core/run_params.h"
#include "sqlite/sqlite_con.h"

// The run's output table when it adds to what is there: an existing one must
// have exactly the columns (names, order, declared types, primary key) that
// the run would create, rid's type of the same affinity, or the run stops
// with expansion_error before anything changed; params.target takes what the
// table is (read_append_target), with its largest id (0 when it has none).
// False, with nothing done, when there is no such table: the run creates it.
bool open_output_for_append(sqlite::sqlite_con& con, run_params& params);

#endif
