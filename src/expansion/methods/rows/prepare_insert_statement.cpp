/*
 * Builds the INSERT for one output row and prepares it. Parameters 1 to 3 are the id, the rid and
 * the position; the copy values and then the expansion values follow from 4 on, with or without a
 * days column.
 */
#include "expansion/expansion.h"
#include "expansion/methods/insert_columns.h"
#include "expansion/core/print_sql.h"
#include "expansion/core/step_failure.h"

void prepare_insert_statement(sqlite::sqlite_stmt& stmt, const std::string& out_table,
                              const std::string& pos_col, const std::list<std::string>& copy_cols,
                              std::list<std::string> exp_cols, bool verbose,
                              const std::string& id_col, const std::string& rid_col,
                              const std::string& days_col) {
    const std::size_t value_cols = copy_cols.size() + exp_cols.size();
    std::string sql = "INSERT INTO " + insert_columns(out_table, pos_col, copy_cols, exp_cols,
                                                      id_col, rid_col, days_col);
    sql += " VALUES (?, ?, ?";
    // The days come last among the parameters, so that the others keep their numbers.
    const bool days = !days_col.empty();
    // With three values the list reads ?, ?, ?, ?7, ?4, ?5, ?6. The values need explicit numbers
    // here, as a plain ? after ?7 would become parameter 8.
    if (days) sql += ", ?" + std::to_string(4 + value_cols);
    for (std::size_t i = 0; i < value_cols; ++i) {
        sql += days ? ", ?" + std::to_string(4 + i) : ", ?";
    }
    sql += ");";
    if (verbose) print_sql(sql);

    if (!stmt.prepare(sql)) close_on_failure(stmt.con, "[expand_table] Prepare statement error!");
}
