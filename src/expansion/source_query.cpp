/*
 * Builds the SELECT over the source table: id is result column 0, the bounds are 1 and 2, and the
 * copy and then the expansion columns follow from 3.
 */
#include "expansion/source_query.h"

#include "sqlite/quote_identifier.h"

using sqlite::quote_identifier;

std::string source_query(const run_params& params) {
    std::string sql = "SELECT id, " + quote_identifier(params.begin_col) + ", " +
                      quote_identifier(params.end_col);
    for (const std::string& name : params.copy_cols) sql += ", " + quote_identifier(name);
    for (const std::string& name : params.exp_cols) sql += ", " + quote_identifier(name);
    return sql + " FROM " + quote_identifier(params.source_table) + ";";
}
