/*
 * Visits the connection's statements through sqlite3_next_stmt and sums their counters; the final
 * 0 leaves each counter unreset, so repeated calls see running totals.
 */
#include "sqlite/statement_status.h"

namespace sqlite {

statement_status live_statement_status(sqlite3* db) {
    statement_status status;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr); stmt != nullptr;
         stmt = sqlite3_next_stmt(db, stmt)) {
        ++status.statements;
        status.runs += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_RUN, 0);
        status.reprepares += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    }
    return status;
}

}  // namespace sqlite
