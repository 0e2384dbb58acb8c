#include "expansion/core/expansion_error.h"
#include "expansion/core/lock_wait_policy.h"
#include "expansion/run/create_output_table.h"
#include "expansion/run/open_output_for_append.h"
#include "expansion/core/step_failure.h"
#include "rconsole/rconsole.h"
#include "sqlite/quote_identifier.h"
#include "sqlite/statement_handle.h"

#include <climits>
#include <vector>

using sqlite::quote_identifier;
using sqlite::same_name;

namespace {

// The run's own connection has no temporary tables but this one.
const char* const scratch_table = "quorvane_append_columns";

struct column {
    std::string name;
    std::string type;
    bool key;
};

std::string text_column(sqlite3_stmt* stmt, int i) {
    const unsigned char* text = sqlite3_column_text(stmt, i);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Throws, once the statement is gone, the failure of a read of the table.
[[noreturn]] void read_failed(sqlite::sqlite_con& con, const std::string& out_table) {
    check_lock_wait(con);
    throw expansion_error(
        sqlite_failure(con, "[expand_table] Could not read out_table '" + out_table + "'"));
}

// The columns of table in schema ("main" or "temp"); none for a missing table.
std::vector<column> table_columns(sqlite::sqlite_con& con, const char* schema,
                                  const std::string& table, const std::string& out_table) {
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(
        con.db, "SELECT name, type, pk FROM pragma_table_info(?1, ?2);", result);
    if (result != SQLITE_OK) read_failed(con, out_table);
    sqlite3_bind_text(stmt.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt.get(), 2, schema, -1, SQLITE_STATIC);
    std::vector<column> columns;
    while ((result = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        columns.push_back(column{text_column(stmt.get(), 0), text_column(stmt.get(), 1),
                                 sqlite3_column_int(stmt.get(), 2) != 0});
    }
    if (result != SQLITE_DONE) read_failed(con, out_table);
    return columns;
}

// The columns that the run would create, as SQLite reads their definitions:
// those of a scratch table made from the same text.
std::vector<column> run_columns(sqlite::sqlite_con& con, const run_params& params) {
    const std::string create =
        std::string("CREATE TEMP TABLE ") + scratch_table + " " +
        output_table_columns(params.pos_col, params.copy_cols, params.copy_types,
                             params.exp_cols, params.rid_type, position_type(params),
                             params.days_col) + ";";
    if (sqlite3_exec(con.db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        check_lock_wait(con);
        close_on_failure(con, "[expand_table] Create table error!");
    }
    std::vector<column> columns = table_columns(con, "temp", scratch_table, params.out_table);
    const std::string drop = std::string("DROP TABLE temp.") + scratch_table + ";";
    if (sqlite3_exec(con.db, drop.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        close_on_failure(con, "Drop table error!");
    }
    return columns;
}

bool same_columns(const std::vector<column>& a, const std::vector<column>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_name(a[i].name, b[i].name) || !same_name(a[i].type, b[i].type) ||
            a[i].key != b[i].key) {
            return false;
        }
    }
    return true;
}

// "(id INTEGER PRIMARY KEY, rid INTEGER, ...)".
std::string describe(const std::vector<column>& columns) {
    std::string text = "(";
    for (const column& c : columns) {
        if (text.size() > 1) text += ", ";
        text += c.name;
        if (!c.type.empty()) text += " " + c.type;
        if (c.key) text += " PRIMARY KEY";
    }
    return text + ")";
}

std::int64_t largest_id(sqlite::sqlite_con& con, const std::string& out_table) {
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(
        con.db, "SELECT max(id) FROM main." + quote_identifier(out_table) + ";", result);
    if (result != SQLITE_OK || sqlite3_step(stmt.get()) != SQLITE_ROW) read_failed(con, out_table);
    return sqlite3_column_int64(stmt.get(), 0);
}

}  // namespace

bool open_output_for_append(sqlite::sqlite_con& con, const run_params& params,
                            std::int64_t& last_id) {
    const std::vector<column> existing = table_columns(con, "main", params.out_table,
                                                       params.out_table);
    if (existing.empty()) return false;
    const std::vector<column> wanted = run_columns(con, params);
    if (!same_columns(existing, wanted)) {
        throw expansion_error("out_table '" + params.out_table +
                                  "' has other columns than this call writes: " +
                                  describe(existing) + " instead of " + describe(wanted) +
                                  "; append = TRUE adds only to a table with the same columns, "
                                  "in the same order, with the same declared types.",
                              failure_kind::argument);
    }
    last_id = largest_id(con, params.out_table);
    // SQLite would pick ids at random beyond the largest one.
    if (last_id == INT64_MAX) {
        throw expansion_error("out_table '" + params.out_table +
                                  "' has no ids left after its largest id.",
                              failure_kind::argument);
    }
    if (params.verbose) {
        r_print("[expand_table] Adding to table '" + params.out_table + "' after id " +
                std::to_string(last_id) + ".\n");
    }
    return true;
}
