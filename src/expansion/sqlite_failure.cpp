/*
 * Turns SQLite failures and ended lock waits into exceptions.
 */
#include "expansion/sqlite_failure.h"

#include "expansion/expansion_error.h"

std::string sqlite_failure(sqlite::sqlite_con& con, const std::string& text) {
    return text + " (" + sqlite3_errmsg(con.db) + ")";
}

void close_on_failure(sqlite::sqlite_con& con, const std::string& text) {
    // Built before the close, because sqlite3_errmsg needs the open connection.
    const std::string message = sqlite_failure(con, text);
    con.close();
    throw expansion_error(message);
}

const char* const lock_timeout_message =
    "[expand_table] The database stayed locked by another connection for more than 5 s; nothing "
    "was changed.";

// Returns quietly when neither flag is set; with both set, the interrupt wins over the timeout
// message.
void check_lock_wait(const sqlite::sqlite_con& con) {
    if (con.lock_wait_stopped) throw run_interrupted();
    if (con.lock_wait_expired) throw expansion_error(lock_timeout_message);
}
