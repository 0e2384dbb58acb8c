#include "expansion/run/old_output_check.h"

#include "expansion/core/expansion_error.h"
#include "expansion/core/lock_wait_policy.h"
#include "expansion/core/step_failure.h"
#include "sqlite/statement_handle.h"

bool schema_rows(sqlite::sqlite_con& con, const std::string& sql, const std::string& name,
                 int columns, std::vector<std::vector<std::string>>& rows, bool may_fail) {
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(con.db, sql, result);
    if (result == SQLITE_OK) {
        sqlite3_bind_text(stmt.get(), 1, name.data(), static_cast<int>(name.size()),
                          SQLITE_TRANSIENT);
        while ((result = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < columns; ++i) {
                const unsigned char* text = sqlite3_column_text(stmt.get(), i);
                row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(row);
        }
        if (result == SQLITE_DONE) return true;
    }
    if (may_fail && result == SQLITE_ERROR) return false;
    check_lock_wait(con);
    throw expansion_error(sqlite_failure(con, "[expand_table] Output table check error!"));
}

namespace {

// The virtual table whose shadow table name would be, by SQLite's own rule:
// the name up to its last '_'; empty when no virtual table has that name.
std::string shadow_owner(sqlite::sqlite_con& con, const std::string& name) {
    const std::size_t underscore = name.rfind('_');
    if (underscore == std::string::npos) return "";
    std::vector<std::vector<std::string>> rows;
    schema_rows(con,
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
                "AND sql LIKE 'CREATE VIRTUAL TABLE%'",
                name.substr(0, underscore), 1, rows);
    return rows.empty() ? "" : rows[0][0];
}

// Refuses a virtual table and the shadow table of one; false when there is
// no table of that name to replace.
bool refuse_virtual(sqlite::sqlite_con& con, const std::string& out_table) {
    std::vector<std::vector<std::string>> rows;
    schema_rows(con,
                "SELECT CASE WHEN sql LIKE 'CREATE VIRTUAL TABLE%' THEN 'virtual' ELSE 'table' "
                "END FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                out_table, 1, rows);
    if (rows.empty()) return false;
    if (rows[0][0] == "virtual") {
        throw expansion_error("[expand_table] out_table '" + out_table +
                              "' is a virtual table: replacing it would destroy what its module "
                              "keeps; nothing was changed.",
                              failure_kind::argument);
    }
    const std::string owner = shadow_owner(con, out_table);
    if (owner.empty()) return true;
    // SQLite names shadow tables itself from 3.37 on, as its module declares
    // them; before, a table named after a virtual table is taken for one.
    std::vector<std::vector<std::string>> kinds;
    const bool named = schema_rows(
        con, "SELECT type FROM pragma_table_list WHERE schema = 'main' AND name = ?1 COLLATE NOCASE",
        out_table, 1, kinds, true);
    if (named && (kinds.empty() || kinds[0][0] != "shadow")) return true;
    throw expansion_error("[expand_table] out_table '" + out_table +
                          "' is a shadow table of the virtual table '" + owner +
                          "', which keeps its data there: replacing it would destroy that "
                          "table; nothing was changed.",
                          failure_kind::argument);
}

}  // namespace

old_output_dependents check_old_output(sqlite::sqlite_con& con, const std::string& out_table) {
    old_output_dependents dependents;
    // Foreign keys may name a table that does not exist yet.
    if (!refuse_virtual(con, out_table)) return dependents;
    dependents.exists = true;
    std::vector<std::vector<std::string>> rows;
    // Indexes that SQLite made for a constraint have no SQL: they are the table's own.
    schema_rows(con,
                "SELECT type, name FROM sqlite_master WHERE type IN ('index', 'trigger') AND "
                "tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL ORDER BY rowid",
                out_table, 2, rows);
    for (const std::vector<std::string>& row : rows) {
        dependents.dropped.push_back(row[0] + " '" + row[1] + "'");
    }
    rows.clear();
    schema_rows(con,
                "SELECT DISTINCT m.name FROM sqlite_master AS m, pragma_foreign_key_list(m.name) "
                "AS f WHERE m.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE AND m.name <> ?1 "
                "COLLATE NOCASE ORDER BY m.name",
                out_table, 1, rows);
    for (const std::vector<std::string>& row : rows) dependents.referring_tables.push_back(row[0]);
    return dependents;
}

void refuse_existing_output(sqlite::sqlite_con& con, const run_params& params) {
    if (!params.keep_existing || params.append) return;
    std::vector<std::vector<std::string>> rows;
    schema_rows(con,
                "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 "
                "COLLATE NOCASE",
                params.out_table, 1, rows);
    if (rows.empty()) return;
    throw expansion_error("out_table '" + params.out_table +
                              "' already exists; use overwrite = TRUE to replace it or append = "
                              "TRUE to add to it.",
                          failure_kind::argument);
}
