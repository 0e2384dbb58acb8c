#ifndef QUORVANE_EXPANSION_METHODS_IN_SQLITE_ONE_STATEMENT_CHOICE_H
#define QUORVANE_EXPANSION_METHODS_IN_SQLITE_ONE_STATEMENT_CHOICE_H

#include "expansion/core/run_params.h"
#include "sqlite/sqlite_con.h"

// Whether one statement (one_statement_sql) writes exactly what the bulk
// writer would, failures included: no copy type carries a constraint, the
// table that the run adds to (params.target) has no constraint, index or
// trigger and numbers after its largest id (with a failed row the statement
// would stop, where the writer logs it and goes on), and no table of the
// database takes the positions table's name.
bool one_statement_is_exact(sqlite::sqlite_con& con, const run_params& params);

// Whether the source's ranges are short enough for one statement to beat the
// writer, judged by the mean length of the first source rows' ranges.
bool source_ranges_are_short(sqlite::sqlite_con& con, const run_params& params);

// Whether the source is a table (a view, or anything else, is not).
bool is_table(sqlite::sqlite_con& con, const std::string& source_table);

#endif
