#include "expansion/run/progress_total.h"

#include "sqlite/quote_identifier.h"
#include "sqlite/statement_handle.h"

using sqlite::quote_identifier;

double progress_total(sqlite::sqlite_con& con, const run_params& params,
                      const source_survey_counts& survey) {
    if (params.method == "rows") return survey.positions;
    // Days as SQLite counts them, for the years 0 to 9999 that its date
    // functions know: a bar's total, not a count.
    const char* const reading = params.date_positions ? "julianday(" : "CAST(";
    const char* const end = params.date_positions ? ")" : " AS INTEGER)";
    const std::string sql = "SELECT total(e - b + 1) FROM (SELECT " + std::string(reading) +
                            quote_identifier(params.begin_col) + end + " AS b, " + reading +
                            quote_identifier(params.end_col) + end + " AS e FROM " +
                            quote_identifier(params.source_table) + ") WHERE e >= b;";
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(con.db, sql, result);
    if (result != SQLITE_OK || sqlite3_step(stmt.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_double(stmt.get(), 0);
}
