#include "expansion/run/progress_total.h"

#include "expansion/core/expansion_error.h"
#include "expansion/source/source_row_reader.h"
#include "sqlite/quote_identifier.h"
#include "sqlite/statement_handle.h"

namespace {

// The bulk method's total comes from the positions of the source's first
// rows, scaled to its count of rows: counting is a fraction of the cost of
// reading every bound, and the bar raises an estimate that falls short.
constexpr std::uint64_t sampled_rows = 100000;

// The one value of a query; an interrupt there ends the run.
double query_number(sqlite::sqlite_con& con, const std::string& sql) {
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(con.db, sql, result);
    if (result == SQLITE_OK) result = sqlite3_step(stmt.get());
    if (result == SQLITE_INTERRUPT || con.stop_requested()) throw run_interrupted();
    return result == SQLITE_ROW ? sqlite3_column_double(stmt.get(), 0) : 0;
}

}  // namespace

double progress_total(sqlite::sqlite_con& con, const run_params& params) {
    const double rows = query_number(
        con, "SELECT count(*) FROM " + sqlite::quote_identifier(params.source_table) + ";");
    const double sample = query_number(con, positions_total_sql(params, sampled_rows));
    return rows <= sampled_rows ? sample : sample * (rows / sampled_rows);
}
