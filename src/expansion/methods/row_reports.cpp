/*
 * Counts a run's failed inserts and skipped source rows and decides which of them are written out.
 * Both kinds have a counter and a log limit of their own but share findings.reports, so whichever
 * come first fill its few places. log_unreported works from the same counters, so its figures are
 * final only after the last row.
 */
#include "expansion/methods/row_reports.h"

bool is_lasting_failure(int result) {
    switch (result) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_INTERRUPT:
        return true;
    default:
        return false;
    }
}

bool record_failed_insert(expand_job& job, sqlite::sqlite_stmt& stmt, int result,
                          const char* prefix) {
    stmt.last_result = result;
    // The user stopped the statement: no failure of the row, nothing to log.
    if (result == SQLITE_INTERRUPT) {
        job.interrupted = true;
        return false;
    }
    // Tested before the count goes up, so that only the first counted failure sets the message
    // here.
    if (job.findings.failed_inserts == 0) job.first_failure = sqlite3_errmsg(stmt.con.db);
    // The count rises first: failures 1 to 10 are logged, the 11th is only counted.
    if (++job.findings.failed_inserts <= reported_failures) {
        if (job.findings.reports.size() < warned_reports) {
            job.findings.reports.push_back(prefix +
                                           stmt.con.sqlite_result(static_cast<unsigned>(result)));
        }
        stmt.con.log_result(prefix, result);
        stmt.con.log_stream << "[expand_table.expand_callback] Step error!";
    }
    // Reached for unlogged failures too, so a full disk met as the 11th failure still returns
    // false.
    if (!is_lasting_failure(result)) return true;
    job.lasting_result = result;
    job.lasting_message = sqlite3_errmsg(stmt.con.db);
    return false;
}

void report_null_bound(expand_job& job, std::ostream& log_stream, const std::string& id) {
    if (++job.findings.null_bound_rows <= reported_failures) {
        const std::string line = std::string("[expand_table.expand_callback] NULL range bound in "
                                             "source row ") +
                                 id + "; row skipped.";
        if (job.findings.reports.size() < warned_reports) job.findings.reports.push_back(line);
        log_stream << line << "\n";
    }
}

void log_unreported(const expand_job& job, std::ostream& log_stream) {
    // With 12 failures this reports 2; the test also keeps the unsigned difference from wrapping
    // below the limit.
    if (job.findings.failed_inserts > reported_failures) {
        log_stream << "\n[expand_table] " << job.findings.failed_inserts - reported_failures
                   << " further failed inserts were not shown.\n";
    }
    if (job.findings.null_bound_rows > reported_failures) {
        log_stream << "[expand_table] " << job.findings.null_bound_rows - reported_failures
                   << " further source rows with a NULL range bound were not shown.\n";
    }
}
