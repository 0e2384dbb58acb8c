/*
 * Turns SQLite result codes into tab-separated lines of name, number and meaning, and writes them
 * to the connection's log. The low codes index a table directly, a switch handles the two codes of
 * a successful step, and whatever is left gets one fixed text. log_result formats through
 * sqlite_result and changes neither last_result nor the status fields, so a caller can still test
 * them afterwards.
 */
#include "sqlite/sqlite_con.h"

#include <iterator>

namespace sqlite {

namespace {

// Indexed by the primary result codes 0 to 26; SQLITE_ROW and SQLITE_DONE lie apart.
const char* const primary_messages[] = {
    "SQLITE_OK\t0\tSuccessful result",
    "SQLITE_ERROR\t1\tSQL error or missing database",
    "SQLITE_INTERNAL\t2\tInternal logic error in SQLite",
    "SQLITE_PERM\t3\tAccess permission denied",
    "SQLITE_ABORT\t4\tCallback routine requested an abort",
    "SQLITE_BUSY\t5\tThe database file is locked",
    "SQLITE_LOCKED\t6\tA table in the database is locked",
    "SQLITE_NOMEM\t7\tA malloc() failed",
    "SQLITE_READONLY\t8\tAttempt to write a readonly database",
    "SQLITE_INTERRUPT\t9\tOperation terminated by sqlite3_interrupt()",
    "SQLITE_IOERR\t10\tSome kind of disk I/O error occurred",
    "SQLITE_CORRUPT\t11\tThe database disk image is malformed",
    "SQLITE_NOTFOUND\t12\tNOT USED. Table or record not found",
    "SQLITE_FULL\t13\tInsertion failed because database is full",
    "SQLITE_CANTOPEN\t14\tUnable to open the database file",
    "SQLITE_PROTOCOL\t15\tDatabase lock protocol error",
    "SQLITE_EMPTY\t16\tDatabase is empty",
    "SQLITE_SCHEMA\t17\tThe database schema changed",
    "SQLITE_TOOBIG\t18\tString or BLOB exceeds size limit",
    "SQLITE_CONSTRAINT\t19\tAbort due to constraint violation",
    "SQLITE_MISMATCH\t20\tData type mismatch",
    "SQLITE_MISUSE\t21\tLibrary used incorrectly",
    "SQLITE_NOLFS\t22\tUses OS features not supported on host",
    "SQLITE_AUTH\t23\tAuthorization denied",
    "SQLITE_FORMAT\t24\tAuxiliary database format error",
    "SQLITE_RANGE\t25\t2nd parameter to sqlite3_bind out of range",
    "SQLITE_NOTADB\t26\tFile opened that is not a database file",
};

}  // namespace

std::string sqlite_con::sqlite_result(unsigned int code) {
    // The table has 27 entries, so 26 is the last index and 27 goes on to the switch. A negative
    // code passed by log_result becomes a huge unsigned value, fails this test too and cannot
    // index in front of the table.
    if (code < std::size(primary_messages)) return primary_messages[code];
    switch (code) {
    case SQLITE_ROW:
        return "SQLITE_ROW\t100\tsqlite3_step() has another row ready";
    case SQLITE_DONE:
        return "SQLITE_DONE\t101\tsqlite3_step() has finished executing";
    // Extended codes are not cut down to their primary code: 517, SQLITE_BUSY_SNAPSHOT, ends here
    // and not at the text for 5.
    default:
        return "Undefined sqlite3 message";
    }
}

// The caller decides through end how the line finishes, as create_table does with an exclamation
// mark. Nothing is flushed here.
void sqlite_con::log_result(const char* prefix, int code, const char* end) {
    log_stream << prefix << sqlite_result(static_cast<unsigned int>(code)) << end;
}

}  // namespace sqlite
