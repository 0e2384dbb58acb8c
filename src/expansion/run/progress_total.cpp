#include "expansion/run/progress_total.h"

#include "sqlite/quote_identifier.h"
#include "sqlite/statement_handle.h"

using sqlite::quote_identifier;

double progress_total(sqlite::sqlite_con& con, const run_params& params,
                      const source_survey_counts& survey) {
    if (params.method == "rows") return survey.positions;
    // The difference compares as a number whatever the bounds' storage
    // classes; NULL bounds give NULL, which neither counts nor passes.
    const std::string span = quote_identifier(params.end_col) + " - " +
                             quote_identifier(params.begin_col);
    const std::string sql = "SELECT total(" + span + " + 1) FROM " +
                            quote_identifier(params.source_table) + " WHERE " + span + " >= 0;";
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(con.db, sql, result);
    if (result != SQLITE_OK || sqlite3_step(stmt.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_double(stmt.get(), 0);
}
