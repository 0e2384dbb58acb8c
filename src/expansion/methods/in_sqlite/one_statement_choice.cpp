#include "expansion/methods/in_sqlite/one_statement_choice.h"

#include "expansion/source/source_row_reader.h"
#include "expansion/methods/in_sqlite/positions_table.h"
#include "expansion/core/append_target.h"
#include "expansion/core/schema_query.h"
#include "expansion/core/source_query.h"
#include "expansion/values/declared_type.h"
#include "expansion/values/range_span.h"
#include "expansion/values/text_chars.h"
#include "sqlite/statement_handle.h"

namespace {

// Rows whose ranges decide, and the mean length up to which one statement is
// faster than the writer (measured with the benchmark's sources).
constexpr int sampled_rows = 4096;
constexpr double longest_mean = 16;

bool has_constraint(const std::string& type) {
    std::size_t end = type.size();
    while (end > 0 && is_blank(type[end - 1])) --end;
    return declared_type(type).size() != end;
}

// Whether the file's schema or the connection's temporary one holds an object
// of this name, and of this type (any, if empty).
bool in_schema(sqlite::sqlite_con& con, const std::string& name, const char* type) {
    const std::string kind =
        std::string(type).empty() ? "" : std::string(" AND type = '") + type + "'";
    return schema_has(con, "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE" + kind +
                               " UNION ALL SELECT 1 FROM sqlite_temp_master WHERE name = ?1 "
                               "COLLATE NOCASE" + kind + ";",
                      name);
}

}  // namespace

bool one_statement_is_exact(sqlite::sqlite_con& con, const run_params& params) {
    for (const std::string& type : params.copy_types) {
        if (has_constraint(type)) return false;
    }
    // A table that the run adds to may fail a row as a constraint does, drop
    // one (a trigger), or number otherwise than after its largest id.
    const append_target& target = params.target;
    if (target.rows_may_fail || target.has_triggers || target.explicit_ids) return false;
    return !in_schema(con, positions_table_name, "");
}

bool is_table(sqlite::sqlite_con& con, const std::string& source_table) {
    return in_schema(con, source_table, "table");
}

bool source_ranges_are_short(sqlite::sqlite_con& con, const run_params& params) {
    std::string sql = select_from_source(params.source_table, params.id_col,
                                         {params.begin_col, params.end_col});
    sql.back() = ' ';
    sql += "LIMIT " + std::to_string(sampled_rows) + ";";
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(con.db, sql, result);
    if (result != SQLITE_OK) return false;
    double rows = 0;
    double positions = 0;
    // A sample: what it finds is the run's to count and refuse.
    run_findings uncounted;
    source_row_reader reader(params, uncounted);
    source_row range;
    while ((result = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        ++rows;
        sqlite3_value* const first = sqlite3_column_value(stmt.get(), 1);
        sqlite3_value* const last = sqlite3_column_value(stmt.get(), 2);
        if (skips_null_bound(params, first, last)) continue;
        if (reader.read_range(sqlite3_column_value(stmt.get(), 0), first, last, range) &&
            range.first <= range.last) {
            positions += range_positions(range.first, range.last);
        }
    }
    return result == SQLITE_DONE && rows > 0 && positions <= longest_mean * rows;
}
