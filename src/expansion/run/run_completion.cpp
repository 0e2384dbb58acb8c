#include "expansion/run/run_completion.h"

#include "expansion/core/expansion_error.h"
#include "expansion/core/lock_wait_policy.h"
#include "expansion/core/step_failure.h"
#include "rconsole/rconsole.h"

namespace {

std::string insert_error(const std::string& reason) {
    return "[expand_table] Insert error: " + reason + "; nothing was changed.";
}

// A full disk or a failing file shows in whichever statement SQLite happens
// to write in: a cache spill or a sort can meet it while the source is read.
bool is_write_failure(int result) { return result == SQLITE_FULL || result == SQLITE_IOERR; }

}  // namespace

void throw_source_failure(int result, const std::string& message) {
    if (is_write_failure(result)) throw expansion_error(insert_error(message));
    throw expansion_error("[expand_table] Source query error: " + message + "; nothing was changed.",
                          failure_kind::source);
}

void check_run_completed(const sqlite::sqlite_con& con, const expand_job& job,
                         const std::string& query_error) {
    check_lock_wait(con);
    if (job.row_count > job.max_rows) {
        throw expansion_error("[expand_table] the run would write more than max_rows = " +
                                  std::to_string(job.max_rows) +
                                  " rows; nothing was changed. expansion_size() counts the rows "
                                  "of a call before it runs.",
                              failure_kind::size);
    }
    // Asked once more, for an interrupt that came after the last row.
    if (job.interrupted || r_interrupt_requested()) throw run_interrupted();
    if (!job.findings.refusal.empty()) {
        throw expansion_error(job.findings.refusal, job.findings.refusal_kind);
    }
    if (job.lasting_result != SQLITE_OK) throw expansion_error(insert_error(job.lasting_message));
    if (!query_error.empty()) throw_source_failure(con.last_result, query_error);
    if (job.row_count > 0 && job.findings.failed_inserts == static_cast<std::uint64_t>(job.row_count)) {
        throw expansion_error(insert_error("none of the " + std::to_string(job.row_count) +
                                           " rows could be inserted (" + job.first_failure + ")"));
    }
}

void commit_run(sqlite::sqlite_con& con) {
    if (con.commit()) return;
    check_lock_wait(con);
    if (is_write_failure(con.last_result)) throw expansion_error(insert_error(sqlite3_errmsg(con.db)));
    throw expansion_error(sqlite_failure(con, "[expand_table] Commit error!"));
}
