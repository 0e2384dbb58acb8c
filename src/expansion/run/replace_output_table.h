#ifndef QUORVANE_EXPANSION_RUN_REPLACE_OUTPUT_TABLE_H
#define QUORVANE_EXPANSION_RUN_REPLACE_OUTPUT_TABLE_H

#include "expansion/core/run_params.h"
#include "sqlite/sqlite_con.h"

// create_output_table with the run's parameters. For the R function, a drop
// of the old output table that fails says that nothing changed and is an
// argument error where out_table names a view, which the call cannot
// replace; the entry point keeps create_output_table's bare words.
void replace_output_table(sqlite::sqlite_con& con, const run_params& params);

#endif
