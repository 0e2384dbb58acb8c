/*
 * Decides whether an expansion may be committed and words the error when it may not. Its functions
 * read the tallies and flags that the method left in expand_job, or ask SQLite, and return quietly
 * when nothing stands in the way. They undo nothing themselves: a throw leaves the rollback to the
 * caller. commit_run comes last, since the other checks can only keep rows out of the database
 * while the transaction is still open.
 */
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

// Both branches throw, as the [[noreturn]] declaration requires. A full disk or failing file is
// not marked failure_kind::source, because the query itself is not at fault.
void throw_source_failure(int result, const std::string& message) {
    if (is_write_failure(result)) throw expansion_error(insert_error(message));
    throw expansion_error(
        "[expand_table] Source query error: " + message + "; nothing was changed.",
        failure_kind::source);
}

void check_run_completed(const sqlite::sqlite_con& con, const expand_job& job,
                         const std::string& query_error) {
    // The order of the checks decides which message is told when several apply: the first that
    // matches throws.
    check_lock_wait(con);
    // The limit itself is allowed: with max_rows = 100, a run of 100 rows passes and one of 101
    // throws.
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
    // The code in last_result picks between the insert error and the source error, so it must
    // still be that of the failed read.
    if (!query_error.empty()) throw_source_failure(con.last_result, query_error);
    // Only a total failure stops the run: 5 failures in 5 attempts throw, 4 in 5 pass. Without the
    // test for row_count > 0, a run without rows would match as 0 == 0.
    if (job.row_count > 0 &&
        job.findings.failed_inserts == static_cast<std::uint64_t>(job.row_count)) {
        throw expansion_error(insert_error("none of the " + std::to_string(job.row_count) +
                                           " rows could be inserted (" + job.first_failure + ")"));
    }
}

void check_ids_left(const expand_job& job, const run_params& params) {
    const std::uint64_t left = job.ids_left;
    // The flag is tested besides the count because a method that stops at the first row without an
    // id may have counted no more rows than there were ids. With 3 ids left, 3 rows pass.
    if (!job.ids_ran_out && static_cast<std::uint64_t>(job.row_count) <= left) return;
    throw expansion_error("out_table '" + params.out_table + "' has " + std::to_string(left) +
                              (left == 1 ? " id" : " ids") + " left after its largest id " +
                              std::to_string(params.target.last_id) +
                              ", fewer than this run writes; nothing was changed.",
                          failure_kind::argument);
}

void refuse_run_without_rows(const expand_job& job, const run_params& params) {
    if (!params.checked_values || job.row_count > 0) return;
    const std::uint64_t nulls = job.findings.null_bound_rows;
    const std::uint64_t inverted = job.findings.inverted_range_rows;
    // A source without any rows ends here and is not refused. Past this line reasons has at least
    // one entry, which the use of reasons[0] below relies on.
    if (nulls + inverted == 0) return;
    std::vector<std::string> reasons;
    if (nulls > 0) reasons.push_back(std::to_string(nulls) + " with a NULL range bound");
    if (inverted > 0) {
        reasons.push_back(std::to_string(inverted) + " with a last position before the first");
    }
    // With 2 NULL bounds and 1 inverted range the text reads "3 rows and none of them expands (2
    // with a NULL range bound, 1 with a last position before the first)".
    const std::uint64_t rows = nulls + inverted;
    throw expansion_error("the source has " + std::to_string(rows) +
                              (rows == 1 ? " row and it does not expand (" :
                                           " rows and none of them expands (") + reasons[0] +
                              (reasons.size() > 1 ? ", " + reasons[1] : "") +
                              "); nothing was changed.",
                          failure_kind::source);
}

void check_file_in_place(sqlite::sqlite_con& con, const std::string& db_path) {
    int moved = 0;
    // A file system layer that does not answer this request returns another code than SQLITE_OK;
    // the run then goes on as if the file were in place.
    if (sqlite3_file_control(con.db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK ||
        moved == 0) {
        return;
    }
    throw expansion_error("[expand_table] The database file '" + db_path +
                          "' was moved or deleted during the run; nothing was changed.");
}

void commit_run(sqlite::sqlite_con& con) {
    if (con.commit()) return;
    // Asked before the general errors, so that a commit stopped by a lock gets the lock's own
    // message.
    check_lock_wait(con);
    if (is_write_failure(con.last_result))
        throw expansion_error(insert_error(sqlite3_errmsg(con.db)));
    throw expansion_error(sqlite_failure(con, "[expand_table] Commit error!"));
}
