#include "expansion/run/open_database.h"

#include "expansion/core/expansion_error.h"
#include "expansion/core/lock_wait_policy.h"
#include "rconsole/rconsole.h"

std::string cannot_open_message(const std::string& db_path, const std::string& reason) {
    // The entry point's words end in a line end; the R function's say why instead.
    if (reason.empty()) return "[expand_table] Could not open SQLite database '" + db_path + "'.\n";
    return "[expand_table] Could not open SQLite database '" + db_path + "' (" + reason + ").";
}

void open_database(sqlite::sqlite_con& con, int flags, bool says_why) {
    con.stop_waiting = r_interrupt_requested;
    if (!con.open(flags)) {
        throw expansion_error(
            cannot_open_message(con.db_file, says_why ? sqlite3_errstr(con.last_result) : ""));
    }
    // Opening reads the file's journal mode, which waits out a lock as well.
    check_lock_wait(con);
}
