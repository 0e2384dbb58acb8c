#include "sqlite/sqlite_stmt.h"

namespace sqlite {

const int sqlite_stmt::STMT_UNPREP;
const int sqlite_stmt::STMT_PREPARED;
const int sqlite_stmt::STMT_FINALIZED;

namespace {

// Prepares statement.sql into a handle of the statement's own. A failure is
// logged with the text and leaves the statement finalized without a handle.
bool prepare_own_handle(sqlite_stmt& statement, const char* error_prefix) {
    sqlite_con& con = statement.con;
    statement.last_result =
        sqlite3_prepare_v2(con.db, statement.sql.c_str(), static_cast<int>(statement.sql.size()),
                           &statement.stmt, nullptr);
    if (statement.last_result == SQLITE_OK) {
        statement.stmt_status = sqlite_stmt::STMT_PREPARED;
        return true;
    }
    con.log_result(error_prefix, statement.last_result);
    con.log_stream << "sql: " << statement.sql << "\n";
    statement.last_result = sqlite3_finalize(statement.stmt);
    statement.stmt = nullptr;
    statement.stmt_status = sqlite_stmt::STMT_FINALIZED;
    return false;
}

}  // namespace

sqlite_stmt::sqlite_stmt(sqlite_con& con)
    : con(con), stmt(nullptr), stmt_status(STMT_UNPREP), last_result(SQLITE_OK), id_counter(0) {}

// A copy never shares the other's handle; it prepares one of its own from the
// same text, also when the other has been finalized.
sqlite_stmt::sqlite_stmt(const sqlite_stmt& other)
    : con(other.con), stmt(nullptr), stmt_status(other.stmt_status), last_result(SQLITE_OK),
      id_counter(0) {
    if (con.con_status != sqlite_con::CON_OPEN) {
        stmt_status = STMT_FINALIZED;
        con.log_stream << "[sqlite_stmt] copy_constructor error: connection is not open!\n";
        return;
    }
    if (stmt_status == STMT_UNPREP) return;
    sql = other.sql;
    prepare_own_handle(*this, "[sqlite_stmt] copy_constructor prepare error: ");
}

sqlite_stmt& sqlite_stmt::operator=(const sqlite_stmt& other) {
    if (this == &other) return *this;
    sql = other.sql;
    stmt_status = other.stmt_status;
    // Carries the last result code over; a no-op on the same connection.
    con = other.con;
    if (stmt != nullptr) {
        last_result = sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    if (con.con_status != sqlite_con::CON_OPEN) {
        stmt_status = STMT_FINALIZED;
        con.log_stream << "[sqlite_stmt] operator=: sqlite connection is not open!\n";
        return *this;
    }
    if (stmt_status == STMT_PREPARED) {
        prepare_own_handle(*this, "[sqlite_stmt] operator= prepare error: ");
    }
    return *this;
}

sqlite_stmt::~sqlite_stmt() {
    // A finalized statement has no handle, and a null one is harmless to SQLite.
    if (stmt_status != STMT_FINALIZED) sqlite3_finalize(stmt);
}

bool sqlite_stmt::prepare(const std::string& sql) {
    if (con.con_status != sqlite_con::CON_OPEN) return false;
    if (stmt_status == STMT_FINALIZED) {
        con.log_stream << "[sqlite_stmt] prepare error: stmt_status=STMT_FINALIZED!\n";
        return false;
    }
    // A handle replaced without finalizing would stay with the connection for good.
    sqlite3_finalize(stmt);
    stmt = nullptr;
    this->sql = sql;
    return prepare_own_handle(*this, "[sqlite_stmt] prepare error: ");
}

bool sqlite_stmt::finalize() {
    if (stmt == nullptr || stmt_status == STMT_FINALIZED) return true;
    // sqlite3_finalize releases the handle whatever it returns, so it is never
    // finalized twice.
    last_result = sqlite3_finalize(stmt);
    stmt = nullptr;
    stmt_status = STMT_FINALIZED;
    if (last_result == SQLITE_OK) return true;
    con.log_result("[sqlite_stmt] Finalize ERROR: ", last_result);
    return false;
}

}  // namespace sqlite
