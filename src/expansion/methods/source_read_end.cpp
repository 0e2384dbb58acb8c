/*
 * Folds the outcome into one code: a stop by the method outweighs any result and becomes
 * SQLITE_ABORT, while SQLITE_DONE counts as SQLITE_OK.
 */
#include "expansion/methods/source_read_end.h"

bool end_source_read(sqlite::sqlite_con& con, const std::string& query, int result, bool stopped,
                     const std::string& message) {
    con.last_result = stopped ? SQLITE_ABORT : (result == SQLITE_DONE ? SQLITE_OK : result);
    if (con.last_result == SQLITE_OK) return true;
    con.log_stream << "[sqlite_con] exec_callback ERROR: " << (stopped ? "query aborted" : message)
                   << "\n" << query << "\n";
    return false;
}
