#include "expansion/methods/insert_columns.h"

#include "sqlite/quote_identifier.h"

using sqlite::quote_identifier;

std::string insert_columns(const std::string& out_table, const std::string& pos_col,
                           const std::list<std::string>& copy_cols,
                           const std::list<std::string>& exp_cols,
                           const std::string& days_col) {
    std::string sql = quote_identifier(out_table) + " (id, rid, " + quote_identifier(pos_col);
    if (!days_col.empty()) sql += ", " + quote_identifier(days_col);
    for (const std::string& name : copy_cols) sql += ", " + quote_identifier(name);
    for (const std::string& name : exp_cols) sql += ", " + quote_identifier(name);
    return sql + ")";
}
