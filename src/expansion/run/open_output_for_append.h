#ifndef QUORVANE_EXPANSION_RUN_OPEN_OUTPUT_FOR_APPEND_H
#define QUORVANE_EXPANSION_RUN_OPEN_OUTPUT_FOR_APPEND_H

#include "expansion/core/run_params.h"
#include "sqlite/sqlite_con.h"

#include <cstdint>

// The run's output table when it adds to what is there: an existing one must
// have exactly the columns (names, order, declared types, primary key) that
// the run would create, or the run stops with expansion_error before
// anything changed; last_id takes its largest id (0 when it has none).
// False, with nothing done, when there is no such table: the run creates it.
bool open_output_for_append(sqlite::sqlite_con& con, const run_params& params,
                            std::int64_t& last_id);

#endif
