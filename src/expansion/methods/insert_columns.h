#ifndef QUORVANE_EXPANSION_METHODS_INSERT_COLUMNS_H
#define QUORVANE_EXPANSION_METHODS_INSERT_COLUMNS_H

#include <list>
#include <string>

// The target of every INSERT of the output rows, both methods alike: the
// quoted table, then its columns in the output table's order:
// "out" (id, rid, "pos", ["days",] "copy"..., "exp"...), days_col if not empty.
std::string insert_columns(const std::string& out_table, const std::string& pos_col,
                           const std::list<std::string>& copy_cols,
                           const std::list<std::string>& exp_cols,
                           const std::string& days_col = "");

#endif
