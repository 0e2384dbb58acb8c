#ifndef QUORVANE_EXPANSION_CORE_SOURCE_QUERY_H
#define QUORVANE_EXPANSION_CORE_SOURCE_QUERY_H

#include "expansion/core/run_params.h"

#include <list>
#include <string>

// The SELECT whose column layout the row callback relies on: the id column,
// the two range bounds, the copy columns, then the expansion columns.
std::string source_query(const run_params& params);

// SELECT of the id column and the named columns, in this order, from table.
std::string select_from_source(const std::string& table, const std::string& id_col,
                               const std::list<std::string>& columns);

#endif
