#ifndef QUORVANE_OUTPUT_TABLE_H
#define QUORVANE_OUTPUT_TABLE_H

#include "expansion/core/run_params.h"
#include "sqlite/sqlite_con.h"

#include <cstdint>
#include <list>
#include <string>

// The output table's column definitions in parentheses, as CREATE TABLE takes
// them: id (the primary key), rid, the position (of these declared types),
// the copy columns with their declared types, the expansion columns.
std::string output_table_columns(const std::string& pos_col,
                                 const std::list<std::string>& copy_cols,
                                 const std::list<std::string>& copy_types,
                                 const std::list<std::string>& exp_cols,
                                 const std::string& rid_type = "INTEGER",
                                 const std::string& pos_type = "INTEGER");

// The run's output table when it adds to what is there: an existing one must
// have exactly the columns (names, order, declared types, primary key) that
// the run would create, rid's type of the same affinity, or the run stops
// with expansion_error before anything changed; params.target takes what the
// table is (read_append_target), with its largest id (0 when it has none).
// False, with nothing done, when there is no such table: the run creates it.
bool open_output_for_append(sqlite::sqlite_con& con, run_params& params);

#endif
