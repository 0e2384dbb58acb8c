#ifndef QUORVANE_EXPANSION_METHODS_INSERT_COLUMNS_H
#define QUORVANE_EXPANSION_METHODS_INSERT_COLUMNS_H

#include "expansion/core/run_params.h"

#include <list>
#include <string>

// The target of every INSERT of the output rows, both methods alike: the
// quoted table, then its columns in the output table's order:
// "out" (id, rid, "pos", ["days",] "copy"..., "exp"...), with the running id
// and the source's id under the names given, and the days if days_col is not
// empty.
std::string insert_columns(const std::string& out_table, const std::string& pos_col,
                           const std::list<std::string>& copy_cols,
                           const std::list<std::string>& exp_cols,
                           const std::string& id_col = "id", const std::string& rid_col = "rid",
                           const std::string& days_col = "");

// The same target for the run's parameters.
std::string insert_columns(const run_params& params);

#endif
