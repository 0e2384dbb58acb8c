#ifndef QUORVANE_EXPANSION_RUN_CREATE_OUTPUT_TABLE_H
#define QUORVANE_EXPANSION_RUN_CREATE_OUTPUT_TABLE_H

#include <list>
#include <string>

// The output table's column definitions in parentheses, as CREATE TABLE takes
// them: id (the primary key), rid (both under the names given), the position
// (of these declared types), its period's days (an INTEGER column, if
// days_col is not empty), the copy columns with their declared types, the
// expansion columns. The table itself is made by create_output_table
// (expansion.h).
std::string output_table_columns(const std::string& pos_col,
                                 const std::list<std::string>& copy_cols,
                                 const std::list<std::string>& copy_types,
                                 const std::list<std::string>& exp_cols,
                                 const std::string& rid_type = "INTEGER",
                                 const std::string& pos_type = "INTEGER",
                                 const std::string& id_col = "id",
                                 const std::string& rid_col = "rid",
                                 const std::string& days_col = "");

#endif
