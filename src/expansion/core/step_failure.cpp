/*
 * Turns a failed SQLite step into an exception, closing the connection on the way.
 */
#include "expansion/core/step_failure.h"

#include "expansion/core/expansion_error.h"

std::string sqlite_failure(sqlite::sqlite_con& con, const std::string& text) {
    return text + " (" + sqlite3_errmsg(con.db) + ")";
}

void close_on_failure(sqlite::sqlite_con& con, const std::string& text, failure_kind kind,
                      const std::string& ending) {
    const std::string message = sqlite_failure(con, text) + ending;
    // Copied before close(), so that the choice of exception does not depend on what closing
    // leaves in con.
    const bool interrupted = con.lock_wait_stopped || con.statement_stopped;
    con.close();
    // The user's interrupt made the step fail, not the step itself.
    if (interrupted) throw run_interrupted();
    throw expansion_error(message, kind);
}
