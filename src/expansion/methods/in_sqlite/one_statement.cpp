#include "expansion/methods/in_sqlite/one_statement.h"

#include "expansion/methods/in_sqlite/one_statement_choice.h"
#include "expansion/methods/in_sqlite/one_statement_sql.h"
#include "expansion/methods/row_reports.h"
#include "expansion/core/expansion_error.h"
#include "expansion/core/lock_wait_policy.h"
#include "expansion/core/print_sql.h"
#include "expansion/core/step_failure.h"

one_statement::one_statement(sqlite::sqlite_con& con, source_row_reader& reader, expand_job& job)
    : con_(con), stmt_(con) {
    const run_params& params = reader.params();
    feed_.job = &job;
    feed_.con = &con;
    feed_.exp_count = params.exp_cols.size();
    feed_.reader = &reader;
    feed_.yields_rid = !params.checked_values;
    const std::string sql = one_statement_sql(params, is_table(con, params.source_table));
    if (params.verbose) print_sql(sql);
    if (register_positions_table(con.db, &feed_) != SQLITE_OK || !stmt_.prepare(sql)) {
        throw expansion_error(sqlite_failure(con, "[expand_table] Prepare statement error!"));
    }
}

one_statement::~one_statement() {
    stmt_.finalize();
    if (con_.db != nullptr) drop_positions_table(con_.db);
}

int one_statement::run(expand_job& job, bool& stopped, std::string& message) {
    const int result = sqlite3_step(stmt_.stmt);
    message = sqlite3_errmsg(con_.db);
    stopped = job.interrupted || lock_wait_ended(con_);
    // A full disk or a failing file may meet the statement's read of the
    // source as well as its writes: told as a failed source read, which the
    // run reports as the insert error that either is.
    if (result == SQLITE_FULL || result == SQLITE_IOERR) {
        sqlite3_reset(stmt_.stmt);
        return result;
    }
    if (!stopped && result != SQLITE_DONE &&
        (is_lasting_failure(result) || result == SQLITE_CONSTRAINT)) {
        // As the writer meets a failed write; a constraint cannot fail here
        // (one_statement_is_exact), and if one did, the statement has stopped.
        record_failed_insert(job, stmt_, result, "[sqlite_stmt] step error: ");
        job.lasting_result = result;
        job.lasting_message = message;
        stopped = true;
    }
    sqlite3_reset(stmt_.stmt);
    return result;
}
