#include "sqlite/sqlite_stmt.h"

#include <cstring>

namespace sqlite {

namespace {

// The checks shared by every bind: nothing on a closed connection, a refusal
// on a finalized statement, else the SQLite call with its error line. An
// unprepared statement is not refused: SQLite reports its null handle.
template <typename Bind>
bool checked_bind(sqlite_stmt& statement, const char* error_prefix, const char* refusal,
                  Bind bind) {
    sqlite_con& con = statement.con;
    if (con.con_status != sqlite_con::CON_OPEN) return false;
    if (statement.stmt_status == sqlite_stmt::STMT_FINALIZED) {
        con.log_stream << error_prefix << refusal;
        return false;
    }
    statement.last_result = bind(statement.stmt);
    if (statement.last_result == SQLITE_OK) return true;
    con.log_result(error_prefix, statement.last_result);
    return false;
}

const char* const finalized_refusal = "Statement is FINALIZED!\n";

}  // namespace

const char* const sqlite_stmt::bind_int_error = "[sqlite_stmt] bind_int ERROR: ";

bool sqlite_stmt::bind_int(int position, sqlite3_int64 value) {
    return checked_bind(*this, bind_int_error, finalized_refusal,
                        [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, position, value); });
}

bool sqlite_stmt::bind_text(int position, const char* text) {
    return checked_bind(*this, "[sqlite_stmt] bind_text ERROR: ", "stmt_status=STMT_FINALIZED!\n",
                        [&](sqlite3_stmt* s) {
                            if (text == nullptr) return sqlite3_bind_null(s, position);
                            // SQLite copies the text, so the caller's buffer may go at once.
                            return sqlite3_bind_text(s, position, text,
                                                     static_cast<int>(std::strlen(text)),
                                                     SQLITE_TRANSIENT);
                        });
}

bool sqlite_stmt::bind_double(int position, double value) {
    return checked_bind(*this, "[sqlite_stmt] bind_double ERROR: ", finalized_refusal,
                        [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, position, value); });
}

bool sqlite_stmt::bind_null(int position) {
    return checked_bind(*this, "[sqlite_stmt] bind_null ERROR: ", finalized_refusal,
                        [&](sqlite3_stmt* s) { return sqlite3_bind_null(s, position); });
}

}  // namespace sqlite
