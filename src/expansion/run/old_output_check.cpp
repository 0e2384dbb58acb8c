#include "expansion/run/old_output_check.h"

#include "expansion/core/expansion_error.h"
#include "expansion/core/lock_wait_policy.h"
#include "expansion/core/schema_query.h"
#include "expansion/core/step_failure.h"
#include "expansion/run/virtual_table_module.h"

bool checked_schema_rows(sqlite::sqlite_con& con, const std::string& sql, const std::string& name,
                         int columns, std::vector<std::vector<std::string>>& rows, bool may_fail) {
    const int result = schema_rows(con, sql, {name}, columns, rows);
    if (result == SQLITE_DONE) return true;
    if (may_fail && result == SQLITE_ERROR) return false;
    check_lock_wait(con);
    throw expansion_error(sqlite_failure(con, "[expand_table] Output table check error!"));
}

namespace {

struct virtual_table {
    std::string name;
    // Its CREATE VIRTUAL TABLE statement.
    std::string sql;
};

// The virtual table whose shadow table name would be, by SQLite's own rule:
// the name up to its last '_'; an empty name when no virtual table has that name.
virtual_table shadow_owner(sqlite::sqlite_con& con, const std::string& name) {
    const std::size_t underscore = name.rfind('_');
    if (underscore == std::string::npos) return {};
    std::vector<std::vector<std::string>> rows;
    checked_schema_rows(con,
                        "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                        "name = ?1 COLLATE NOCASE AND sql LIKE 'CREATE VIRTUAL TABLE%'",
                        name.substr(0, underscore), 2, rows);
    if (rows.empty()) return {};
    return {rows[0][0], rows[0][1]};
}

// Whether SQLite takes out_table for a shadow table of a module that it does
// not document: from 3.37 on as the module declares them (if the library has
// the module); before, any table named after a virtual table.
bool declared_shadow(sqlite::sqlite_con& con, const std::string& out_table) {
    std::vector<std::vector<std::string>> kinds;
    const bool named = checked_schema_rows(
        con,
        "SELECT type FROM pragma_table_list WHERE schema = 'main' AND name = ?1 COLLATE NOCASE",
        out_table, 1, kinds, true);
    return !named || (!kinds.empty() && kinds[0][0] == "shadow");
}

// Refuses a virtual table and the shadow table of one; false when there is
// no table of that name to replace.
bool refuse_virtual(sqlite::sqlite_con& con, const std::string& out_table) {
    std::vector<std::vector<std::string>> rows;
    checked_schema_rows(
        con,
        "SELECT CASE WHEN sql LIKE 'CREATE VIRTUAL TABLE%' THEN 'virtual' ELSE 'table' "
        "END FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
        out_table, 1, rows);
    if (rows.empty()) return false;
    if (rows[0][0] == "virtual") {
        throw expansion_error(
            "[expand_table] out_table '" + out_table +
                "' is a virtual table: replacing it would destroy what its module "
                "keeps; nothing was changed.",
            failure_kind::argument);
    }
    const virtual_table owner = shadow_owner(con, out_table);
    if (owner.name.empty()) return true;
    // The modules that SQLite brings are known by their names, so that a
    // library built without one of them protects its tables all the same.
    const shadow_table shadow =
        documented_shadow(virtual_table_module(owner.sql), out_table.substr(owner.name.size() + 1));
    if (shadow == shadow_table::no ||
        (shadow == shadow_table::unknown_module && !declared_shadow(con, out_table))) {
        return true;
    }
    throw expansion_error("[expand_table] out_table '" + out_table +
                              "' is a shadow table of the virtual table '" + owner.name +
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
    checked_schema_rows(
        con,
        "SELECT type, name FROM sqlite_master WHERE type IN ('index', 'trigger') AND "
        "tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL ORDER BY rowid",
        out_table, 2, rows);
    for (const std::vector<std::string>& row : rows) {
        dependents.dropped.push_back(row[0] + " '" + row[1] + "'");
    }
    rows.clear();
    checked_schema_rows(
        con,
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
    checked_schema_rows(
        con,
        "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 "
        "COLLATE NOCASE",
        params.out_table, 1, rows);
    if (rows.empty()) return;
    throw expansion_error("out_table '" + params.out_table +
                              "' already exists; use overwrite = TRUE to replace it or append = "
                              "TRUE to add to it.",
                          failure_kind::argument);
}
