/*
 * Builds the text of the INSERT for one output row and prepares it on the caller's statement.
 * Columns and placeholders come from the same two lists, so values must be bound in that order:
 * id, rid, position, copied columns, expansion columns.
 */
#include "expansion/expansion.h"
#include "expansion/progress.h"
#include "expansion/sqlite_failure.h"
#include "sqlite/quote_identifier.h"

using sqlite::quote_identifier;

extern "C" void prepare_insert_statement(sqlite::sqlite_stmt& stmt, const std::string& out_table,
                                         const std::string& pos_col,
                                         const std::list<std::string>& copy_cols,
                                         std::list<std::string> exp_cols, bool verbose) {
    const std::size_t value_cols = copy_cols.size() + exp_cols.size();
    std::string sql = "INSERT INTO " + quote_identifier(out_table) + " (id, rid, " +
                      quote_identifier(pos_col);
    for (const std::string& name : copy_cols) sql += ", " + quote_identifier(name);
    for (const std::string& name : exp_cols) sql += ", " + quote_identifier(name);
    sql += ") VALUES (?, ?, ?";
    // The three placeholders above serve id, rid and the position; 2 copied and 1 expansion column
    // add 3 more, 6 in all.
    for (std::size_t i = 0; i < value_cols; ++i) sql += ", ?";
    sql += ");";
    if (verbose) print_sql(sql);

    if (!stmt.prepare(sql)) close_on_failure(stmt.con, "[expand_table] Prepare statement error!");
}
