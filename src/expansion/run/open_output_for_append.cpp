#include "expansion/run/open_output_for_append.h"

#include "expansion/core/expansion_error.h"
#include "expansion/core/lock_wait_policy.h"
#include "expansion/core/schema_query.h"
#include "expansion/core/step_failure.h"
#include "expansion/run/create_output_table.h"
#include "expansion/run/read_append_target.h"
#include "expansion/values/sql_affinity.h"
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

// Throws, once the statement is gone, the failure of a read of the table.
[[noreturn]] void read_failed(sqlite::sqlite_con& con, const std::string& out_table) {
    check_lock_wait(con);
    throw expansion_error(
        sqlite_failure(con, "[expand_table] Could not read out_table '" + out_table + "'"));
}

// The columns of table in schema ("main" or "temp"); none for a missing table.
std::vector<column> table_columns(sqlite::sqlite_con& con, const char* schema,
                                  const std::string& table, const std::string& out_table) {
    std::vector<std::vector<std::string>> rows;
    if (schema_rows(con, "SELECT name, type, pk FROM pragma_table_info(?1, ?2);",
                    {table, schema}, 3, rows) != SQLITE_DONE) {
        read_failed(con, out_table);
    }
    std::vector<column> columns;
    for (const std::vector<std::string>& row : rows) {
        columns.push_back(column{row[0], row[1], row[2] != "0"});
    }
    return columns;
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

const char* const append_rule =
    "; append = TRUE adds only to a table with the same columns, in the same order, with the "
    "same declared types.";

// SQLite's message about the scratch table, as about out_table.
std::string about_out_table(const char* message, const std::string& out_table) {
    std::string text = message;
    const std::string scratch = std::string("\"") + scratch_table + "\"";
    const std::size_t at = text.find(scratch);
    if (at != std::string::npos) text.replace(at, scratch.size(), quote_identifier(out_table));
    return text;
}

// The columns that the run would create, as SQLite reads their definitions:
// those of a scratch table made from the same text. Columns that no table can
// have are a refusal of the append, in the terms of out_table.
std::vector<column> run_columns(sqlite::sqlite_con& con, const run_params& params,
                                const std::vector<column>& existing) {
    const std::string columns =
        output_table_columns(params.pos_col, params.copy_cols, params.copy_types,
                             params.exp_cols, params.rid_type, position_type(params),
                             params.out_id_col, params.rid_col, params.days_col);
    const std::string create =
        std::string("CREATE TEMP TABLE ") + scratch_table + " " + columns + ";";
    if (sqlite3_exec(con.db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        check_lock_wait(con);
        throw expansion_error("out_table '" + params.out_table +
                                  "' has other columns than this call writes: " +
                                  describe(existing) + " instead of " + columns +
                                  ", which no table can have (" +
                                  about_out_table(sqlite3_errmsg(con.db), params.out_table) +
                                  ")" + append_rule,
                              failure_kind::argument);
    }
    std::vector<column> wanted = table_columns(con, "temp", scratch_table, params.out_table);
    const std::string drop = std::string("DROP TABLE temp.") + scratch_table + ";";
    if (sqlite3_exec(con.db, drop.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        close_on_failure(con, "Drop table error!");
    }
    return wanted;
}

// rid's declared type may be another of the same affinity, or of another
// numeric one: an INTEGER id (R's 1L) added to a REAL rid (R's 1) is the same number.
bool same_rid_type(const std::string& a, const std::string& b) {
    return same_name(a, b) || column_affinity(a) == column_affinity(b) ||
           (converts_integer_text(a) && converts_integer_text(b));
}

bool same_columns(const std::vector<column>& a, const std::vector<column>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool same_type =
            i == 1 ? same_rid_type(a[i].type, b[i].type) : same_name(a[i].type, b[i].type);
        if (!same_name(a[i].name, b[i].name) || !same_type || a[i].key != b[i].key) return false;
    }
    return true;
}

// The columns that the run would create. A source with no row that tells
// whether its positions are numbers or days fits a table of either kind:
// params takes the kind of the existing table.
std::vector<column> wanted_columns(sqlite::sqlite_con& con, run_params& params,
                                   const std::vector<column>& existing) {
    std::vector<column> wanted = run_columns(con, params, existing);
    if (!params.checked_values || !params.first_row_name.empty() ||
        same_columns(existing, wanted)) {
        return wanted;
    }
    const position_kind kind = params.positions;
    params.positions =
        kind == position_kind::iso_days ? position_kind::numbers : position_kind::iso_days;
    std::vector<column> other = run_columns(con, params, existing);
    if (same_columns(existing, other)) return other;
    params.positions = kind;
    return wanted;
}

}  // namespace

bool open_output_for_append(sqlite::sqlite_con& con, run_params& params) {
    const std::vector<column> existing = table_columns(con, "main", params.out_table,
                                                       params.out_table);
    if (existing.empty()) return false;
    const std::vector<column> wanted = wanted_columns(con, params, existing);
    if (!same_columns(existing, wanted)) {
        throw expansion_error("out_table '" + params.out_table +
                                  "' has other columns than this call writes: " +
                                  describe(existing) + " instead of " + describe(wanted) +
                                  append_rule,
                              failure_kind::argument);
    }
    params.target = read_append_target(con, params.out_table, params.out_id_col);
    const std::int64_t last_id = params.target.last_id;
    // SQLite would pick ids at random beyond the largest one.
    if (last_id == INT64_MAX) {
        throw expansion_error("out_table '" + params.out_table +
                                  "' has no ids left after its largest id.",
                              failure_kind::argument);
    }
    if (params.verbose) {
        r_print("[expand_table] Adding to table '" + params.out_table + "' after id " +
                std::to_string(last_id) + ".\n");
        if (!params.target.numbering.empty()) {
            r_print("[expand_table] Each id is written as a number: " + params.target.numbering +
                    ".\n");
        }
    }
    return true;
}
