#ifndef QUORVANE_EXPANSION_CORE_PRINT_SQL_H
#define QUORVANE_EXPANSION_CORE_PRINT_SQL_H

#include "rconsole/rconsole.h"

#include <string>

// The progress line that shows a statement of the run before it is used.
inline void print_sql(const std::string& sql) { r_print("[expand_table] SQL: '" + sql + "'\n"); }

#endif
