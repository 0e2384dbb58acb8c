/*
 * Builds the text that follows INSERT INTO: the quoted output table and, in parentheses, its
 * columns. The column order is a contract with whoever supplies the values, since INSERT matches
 * them by place and not by name.
 */
#include "expansion/methods/insert_columns.h"

#include "sqlite/quote_identifier.h"

using sqlite::name_in_sql;
using sqlite::quote_identifier;

std::string insert_columns(const std::string& out_table, const std::string& pos_col,
                           const std::list<std::string>& copy_cols,
                           const std::list<std::string>& exp_cols, const std::string& id_col,
                           const std::string& rid_col, const std::string& days_col) {
    std::string sql = quote_identifier(out_table) + " (" + name_in_sql(id_col, "id") + ", " +
                      name_in_sql(rid_col, "rid") + ", " + quote_identifier(pos_col);
    // The days are the last argument but stand fourth, before the copy columns; an empty name adds
    // no column.
    if (!days_col.empty()) sql += ", " + quote_identifier(days_col);
    for (const std::string& name : copy_cols) sql += ", " + quote_identifier(name);
    for (const std::string& name : exp_cols) sql += ", " + quote_identifier(name);
    return sql + ")";
}

std::string insert_columns(const run_params& params) {
    return insert_columns(params.out_table, params.pos_col, params.copy_cols, params.exp_cols,
                          params.out_id_col, params.rid_col, params.days_col);
}
