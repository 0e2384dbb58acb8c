#include "expansion/run/expansion_run.h"

#include "expansion/expansion.h"
#include "expansion/source/source_row_reader.h"
#include "expansion/core/expansion_error.h"
#include "expansion/run/calendar_check.h"
#include "expansion/run/make_expansion_method.h"
#include "expansion/methods/row_reports.h"
#include "expansion/run/replace_output_table.h"
#include "expansion/run/old_output_check.h"
#include "expansion/run/open_database.h"
#include "expansion/run/open_output_for_append.h"
#include "expansion/run/progress_total.h"
#include "expansion/core/print_sql.h"
#include "expansion/run/shared_file_check.h"
#include "expansion/run/run_completion.h"
#include "expansion/run/run_settings.h"
#include "expansion/run/run_warning.h"
#include "expansion/run/run_with_progress.h"
#include "expansion/run/source_check.h"
#include "expansion/core/source_query.h"
#include "expansion/run/source_survey.h"
#include "expansion/core/step_failure.h"
#include "expansion/core/lock_wait_policy.h"
#include "rconsole/rconsole.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <utility>

using sqlite::sqlite_con;

namespace {

// BEGIN IMMEDIATE: the write lock is the run's before anything changes, so no
// other writer can come between the read of the source and the inserts.
void begin_transaction(sqlite_con& con) {
    if (con.begin()) return;
    check_lock_wait(con);
    if (con.last_result == SQLITE_BUSY) {
        throw expansion_error(lock_timeout_message(con), failure_kind::locked);
    }
    close_on_failure(con, "[expand_table] Begin transaction error!");
}

}  // namespace

run_outcome run_expansion(const run_params& params) {
    if (params.verbose) r_print("[expand_table] Opening Database\n");
    check_file_not_shared(params.db_path);
    // Declared in this order so that the log streams outlive the connection.
    basic_rostream<char, std::char_traits<char> > console_log(params.live_log);
    std::ostringstream hidden_log;
    std::ostream& log_stream = params.reports_in_warning ? static_cast<std::ostream&>(hidden_log)
                                                         : console_log;
    sqlite_con con(params.db_path, log_stream, params.verbose ? 1 : 0);
    con.lock_wait_ms = params.lock_wait_ms;
    con.log_sync_once = params.live_log;
    try {
        // One thread uses the connection, so SQLite's mutexes are not needed.
        open_database(con, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, params.checked_values);
        apply_run_settings(con, params);
        const std::string query = source_query(params);
        check_source_query(con, query, params.out_table);

        run_outcome outcome;
        {
            // What the run finds out before it writes (read_position_kind)
            // tells the method how to write positions.
            run_params written = params;
            // Its statements must be finalized before the connection is closed.
            const std::unique_ptr<expansion_method> method = make_expansion_method(con, written);
            // Settings cannot change inside the transaction.
            con.set_sync(params.synchronous);
            begin_transaction(con);
            refuse_existing_output(con, written);
            // Before anything changes: what replacing the old output would break;
            // adding to it breaks nothing.
            const old_output_dependents old_output =
                params.append ? old_output_dependents{} : check_old_output(con, params.out_table);
            // Inside the transaction, so that what it counts is what is expanded.
            if (written.checked_values) read_position_kind(con, written);
            read_declared_position_kind(written);
            if (written.checked_values) check_calendar(written);
            std::unique_ptr<r_progress_bar> bar;
            // cli ends a bar whose count has reached its total: never 0.
            if (params.progress) {
                bar = std::make_unique<r_progress_bar>(std::max(progress_total(con, written), 1.0));
            }
            // Dropping a large table takes seconds and moves no position.
            const bool replacing = bar && old_output.exists;
            if (replacing) bar->show_status("Replacing the old table '" + params.out_table + "'");
            if (!params.append || !open_output_for_append(con, written)) {
                replace_output_table(con, written);
            }
            if (replacing) bar->show_status("");
            // After the tables: faults of the call and the tables come before
            // faults of values, whichever way reads the values first.
            source_survey_counts survey = survey_before_write(con, written);
            method->job.findings = std::move(survey.findings);
            // The rows method's pass counts the positions exactly.
            if (bar && params.method == method_kind::rows) {
                bar->set_total(std::max(survey.positions, 1.0));
            }
            method->prepare(written, written.target.last_id);
            if (params.verbose && method->reads_query()) print_sql(query);

            expand_job& job = method->job;
            job.max_rows = params.max_rows;
            std::string query_error;
            if (r_interrupt_requested()) {
                job.interrupted = true;
            } else if (!run_with_progress(*method, query, std::move(bar))) {
                query_error = sqlite3_errmsg(con.db);
            }
            log_unreported(job, log_stream);
            check_ids_left(job, written);
            check_run_completed(con, job, query_error);
            refuse_run_without_rows(job, written);
            check_file_in_place(con, params.db_path);
            commit_run(con);
            outcome.row_count = job.row_count;
            outcome.written_rows =
                job.row_count - static_cast<std::int64_t>(job.findings.failed_inserts +
                                                          job.findings.ignored_rows);
            outcome.warning = run_warning(job.findings, job.row_count, old_output,
                                          params.reports_in_warning);
        }
        con.set_sync(sqlite_con::SYNC_FULL);
        if (params.verbose) r_print("[expand_table] Closing database.\n");
        if (!con.close()) throw expansion_error("Database closing error!");
        // The R function's last line comes once the connection is gone.
        if (params.verbose && !params.live_log) r_print("[expand_table] Finished.\n");
        return outcome;
    } catch (...) {
        // Rolls back whatever the run began; a second close does nothing.
        con.close();
        throw;
    }
}
