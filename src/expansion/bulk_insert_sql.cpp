/*
 * Builds the text of a multi-row INSERT whose rows all draw on one set of bound parameters, so the
 * number of parameters depends on the columns and not on rows.
 */
#include "expansion/bulk_writer.h"

#include "sqlite/quote_identifier.h"

using sqlite::quote_identifier;

std::string bulk_insert_sql(const run_params& params, std::uint32_t rows) {
    std::string sql = "INSERT OR FAIL INTO " + quote_identifier(params.out_table) + " (id, rid, " +
                      quote_identifier(params.pos_col);
    for (const std::string& name : params.copy_cols) sql += ", " + quote_identifier(name);
    for (const std::string& name : params.exp_cols) sql += ", " + quote_identifier(name);
    // The shared parameters after the position, numbered from ?4 on.
    std::string shared;
    const std::size_t value_cols = params.copy_cols.size() + params.exp_cols.size();
    for (std::size_t i = 0; i < value_cols; ++i) shared += ", ?" + std::to_string(i + 4);
    sql += ") VALUES (?1, ?2, ?3" + shared + ")";
    for (std::uint32_t row = 1; row < rows; ++row) {
        // With three value columns, the row at index 2 becomes (NULL, ?2, ?3 + 2, ?4, ?5, ?6).
        sql += ", (NULL, ?2, ?3 + " + std::to_string(row) + shared + ")";
    }
    return sql + ";";
}
