/*
 * Builds SELECT statements as text, passing table and column names through the quoting helpers.
 */
#include "expansion/core/source_query.h"

#include "sqlite/quote_identifier.h"

using sqlite::name_in_sql;
using sqlite::quote_identifier;

std::string source_query(const run_params& params) {
    // Begin b, end e, copy column c and expansion column x give b, e, c, x; the id put in front
    // makes b result column 1, counting from 0.
    std::list<std::string> columns{params.begin_col, params.end_col};
    columns.insert(columns.end(), params.copy_cols.begin(), params.copy_cols.end());
    columns.insert(columns.end(), params.exp_cols.begin(), params.exp_cols.end());
    return select_from_source(params.source_table, params.id_col, columns);
}

std::string select_from_source(const std::string& table, const std::string& id_col,
                               const std::list<std::string>& columns) {
    std::string sql = "SELECT " + name_in_sql(id_col, "id");
    for (const std::string& name : columns) sql += ", " + quote_identifier(name);
    return sql + " FROM " + quote_identifier(table) + ";";
}
