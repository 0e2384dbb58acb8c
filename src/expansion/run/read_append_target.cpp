#include "expansion/run/read_append_target.h"

#include "expansion/core/expansion_error.h"
#include "expansion/core/lock_wait_policy.h"
#include "expansion/core/step_failure.h"
#include "expansion/run/old_output_check.h"
#include "sqlite/quote_identifier.h"
#include "sqlite/statement_handle.h"

namespace {

// SQLite keeps no list of a table's options or CHECK constraints but its
// CREATE TABLE text. A word inside a name or a literal counts too: the run
// then only takes the slower way, which writes the same rows.
const char* const definition_query =
    "SELECT sql LIKE '%WITHOUT%ROWID%', sql LIKE '%AUTOINCREMENT%', sql LIKE '%CHECK%' "
    "FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE";

// An index of origin 'pk' is the key of a table whose id is no rowid alias.
const char* const parts_query =
    "SELECT (SELECT count(*) FROM pragma_index_list(?1, 'main') WHERE origin = 'pk'), "
    "(SELECT count(*) FROM pragma_index_list(?1, 'main')), "
    "(SELECT count(*) FROM pragma_table_xinfo(?1, 'main') WHERE \"notnull\" OR hidden IN (2, 3)), "
    "(SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE) "
    "+ (SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger' AND tbl_name = ?1 "
    "COLLATE NOCASE)";

bool is_set(const std::string& count) { return !count.empty() && count != "0"; }

std::int64_t largest_id(sqlite::sqlite_con& con, const std::string& out_table,
                        const std::string& id_col) {
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(
        con.db, "SELECT max(" + sqlite::quote_identifier(id_col) + ") FROM main." +
                    sqlite::quote_identifier(out_table) + ";", result);
    if (result != SQLITE_OK || sqlite3_step(stmt.get()) != SQLITE_ROW) {
        check_lock_wait(con);
        throw expansion_error(sqlite_failure(
            con, "[expand_table] Could not read out_table '" + out_table + "'"));
    }
    return sqlite3_column_int64(stmt.get(), 0);
}

}  // namespace

append_target read_append_target(sqlite::sqlite_con& con, const std::string& out_table,
                                 const std::string& id_col) {
    append_target target;
    std::vector<std::vector<std::string>> rows;
    checked_schema_rows(con, definition_query, out_table, 3, rows);
    if (rows.empty()) return target;
    target.exists = true;
    const std::vector<std::string> definition = rows[0];
    rows.clear();
    checked_schema_rows(con, parts_query, out_table, 4, rows);
    const std::vector<std::string>& parts = rows[0];
    if (is_set(definition[0])) {
        target.numbering = "it is a WITHOUT ROWID table";
    } else if (is_set(parts[0])) {
        target.numbering = "its id is no rowid alias (INTEGER PRIMARY KEY DESC)";
    } else if (is_set(definition[1])) {
        target.numbering = "it numbers with AUTOINCREMENT";
    }
    target.explicit_ids = !target.numbering.empty();
    target.rows_may_fail = is_set(definition[2]) || is_set(parts[1]) || is_set(parts[2]);
    target.has_triggers = is_set(parts[3]);
    target.last_id = largest_id(con, out_table, id_col);
    return target;
}
