/*
 * Builds the column list of the output table and makes the table from it. create_output_table
 * drops the old table first, then creates the new one, and hands a failure of either step to
 * close_on_failure. Identifiers are quoted on the way into the SQL, but declared types are
 * inserted as given, so they must be valid type names before they arrive here.
 */
#include "expansion/expansion.h"
#include "expansion/run/create_output_table.h"
#include "expansion/core/print_sql.h"
#include "expansion/core/step_failure.h"
#include "sqlite/quote_identifier.h"

using sqlite::name_in_sql;
using sqlite::quote_identifier;

std::string output_table_columns(const std::string& pos_col,
                                 const std::list<std::string>& copy_cols,
                                 const std::list<std::string>& copy_types,
                                 const std::list<std::string>& exp_cols,
                                 const std::string& rid_type, const std::string& pos_type,
                                 const std::string& id_col, const std::string& rid_col,
                                 const std::string& days_col) {
    // Kept in a variable because the column and the primary key at the end must spell it alike.
    const std::string id = name_in_sql(id_col, "id");
    // INTEGER has to stay the exact type: with the single-column primary key it makes id SQLite's
    // rowid, where another type would add a separate index.
    std::string sql = "(" + id + " INTEGER , " + name_in_sql(rid_col, "rid") + " " + rid_type +
                      ", " + quote_identifier(pos_col) + " " + pos_type + ", ";
    if (!days_col.empty()) sql += quote_identifier(days_col) + " INTEGER, ";
    // Types are matched to copy columns by order. With columns a and b and the one type TEXT, a is
    // declared TEXT and b gets no type; surplus types are ignored.
    auto type = copy_types.begin();
    for (const std::string& name : copy_cols) {
        sql += quote_identifier(name) + " ";
        if (type != copy_types.end()) sql += *type++;
        sql += ", ";
    }
    // Each column leaves a comma behind it, so the primary key can close the list even when there
    // are no copy or expansion columns.
    for (const std::string& name : exp_cols) sql += quote_identifier(name) + " REAL, ";
    return sql + "PRIMARY KEY(" + id + "))";
}

void create_output_table(sqlite::sqlite_con& con, const std::string& out_table,
                         const std::string& pos_col, const std::list<std::string>& copy_cols,
                         const std::list<std::string>& copy_types,
                         const std::list<std::string>& exp_cols, bool verbose,
                         const std::string& rid_type, const std::string& pos_type,
                         const std::string& id_col, const std::string& rid_col,
                         const std::string& days_col) {
    if (!con.drop_table(out_table)) {
        close_on_failure(con, "Drop table error!", failure_kind::old_output);
    }
    if (verbose) r_print("[expand_table] Drop table success.\n");

    // The drop above is what makes these columns certain: with IF NOT EXISTS, a table still there
    // would be kept with its old columns and no error.
    const std::string sql = "CREATE TABLE IF NOT EXISTS " + quote_identifier(out_table) + " " +
                            output_table_columns(pos_col, copy_cols, copy_types, exp_cols,
                                                 rid_type, pos_type, id_col, rid_col,
                                                 days_col) + ";";
    // Printed before it runs, so the statement can be seen even when it fails.
    if (verbose) print_sql(sql);

    if (!con.create_table(sql)) close_on_failure(con, "[expand_table] Create table error!");
    if (verbose) r_print("[expand_table] Create table success.\n");
}
