#include "expansion/run/progress_total.h"

#include "expansion/core/expansion_error.h"
#include "expansion/source/source_row_reader.h"
#include "sqlite/statement_handle.h"

double progress_total(sqlite::sqlite_con& con, const run_params& params,
                      const source_survey_counts& survey) {
    if (params.method == method_kind::rows) return survey.positions;
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt =
        sqlite::prepare_statement(con.db, positions_total_sql(params), result);
    if (result == SQLITE_OK) result = sqlite3_step(stmt.get());
    // The aggregate reads the whole source: an interrupt there ends the run.
    if (result == SQLITE_INTERRUPT || con.stop_requested()) throw run_interrupted();
    if (result != SQLITE_ROW) return 0;
    return sqlite3_column_double(stmt.get(), 0);
}
