#ifndef QUORVANE_EXPANSION_CORE_SCHEMA_QUERY_H
#define QUORVANE_EXPANSION_CORE_SCHEMA_QUERY_H

#include "sqlite/sqlite_con.h"

#include <string>
#include <vector>

// The rows of a query of the schema whose parameters ?1, ?2, ... are texts
// (a name, a schema), each row as the texts of its first columns (NULL as
// ""); SQLite's result code, SQLITE_DONE when the query ran to its end.
int schema_rows(sqlite::sqlite_con& con, const std::string& sql,
                const std::vector<std::string>& texts, int columns,
                std::vector<std::vector<std::string>>& rows);

// True when such a query gives at least one row; false also when it fails.
bool schema_has(sqlite::sqlite_con& con, const std::string& sql, const std::string& name);

#endif
