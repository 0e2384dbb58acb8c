#include "expansion/run/progress_total.h"

#include "sqlite/quote_identifier.h"
#include "sqlite/statement_handle.h"

using sqlite::quote_identifier;

double progress_total(sqlite::sqlite_con& con, const run_params& params,
                      const source_survey_counts& survey) {
    if (params.method == "rows") return survey.positions;
    // Days as SQLite counts them, for the years 0 to 9999 that its date
    // functions know: a bar's total, not a count. Numbers as they are: their
    // difference compares as a number whatever their storage classes, and a
    // NULL bound gives NULL, which neither counts nor passes.
    const auto bound = [&params](const std::string& column) {
        const std::string name = quote_identifier(column);
        return params.date_positions ? "julianday(" + name + ")" : name;
    };
    const std::string span = bound(params.end_col) + " - " + bound(params.begin_col);
    const std::string sql = "SELECT total(" + span + " + 1) FROM " +
                            quote_identifier(params.source_table) + " WHERE " + span + " >= 0;";
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(con.db, sql, result);
    if (result != SQLITE_OK || sqlite3_step(stmt.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_double(stmt.get(), 0);
}
