#ifndef QUORVANE_EXPANSION_RUN_SOURCE_CHECK_H
#define QUORVANE_EXPANSION_RUN_SOURCE_CHECK_H

#include "sqlite/sqlite_con.h"

#include <string>

// Prepares the source query once, before anything changes, and throws
// expansion_error when SQLite refuses it or when it reads the output table
// (directly, through a view or in a join): the run is about to replace that
// table, and would read it empty.
void check_source_query(sqlite::sqlite_con& con, const std::string& query,
                        const std::string& out_table);

#endif
