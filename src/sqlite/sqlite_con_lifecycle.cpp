#include "sqlite/sqlite_con.h"

#include <locale>
#include <stdexcept>

namespace sqlite {

namespace {

// The environment may name a locale that is not installed; the log then uses
// the classic one rather than letting the construction fail.
std::locale environment_locale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

int exec_plain(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The mode in force on the file, in capitals as the PRAGMA takes it. Reading it
// takes a shared lock for a moment; a file that cannot be read now keeps the
// mode of every new connection.
std::string file_journal_mode(sqlite3* db) {
    std::string mode = sqlite_con::JRNL_DELETE;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode;", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        for (char& c : mode) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
    }
    sqlite3_finalize(stmt);
    return mode;
}

// Leaves the file in its own settings for the next program: a WAL file stays
// WAL, for every other program that uses it. sqlite3_close would refuse, and
// keep the handle for good, while a statement is still alive; sqlite3_close_v2
// frees it once the last statement has been finalized.
void restore_and_release(sqlite_con& con) {
    con.set_sync(sqlite_con::SYNC_FULL);
    con.set_con_journal(con.journal_mode);
    sqlite3_close_v2(con.db);
    // Members that do not test the status then fail with SQLITE_MISUSE
    // instead of using a freed handle.
    con.db = nullptr;
    con.con_status = sqlite_con::CON_CLOSED;
}

}  // namespace

sqlite_con::sqlite_con(const std::string& db_file, std::ostream& log_stream, int verbose)
    : db(nullptr),
      stmt(nullptr),
      db_file(db_file),
      con_status(CON_CLOSED),
      com_status(COM_COMMITTED),
      last_result(SQLITE_OK),
      sql_stream(std::ios::in | std::ios::out),
      log_stream(log_stream),
      verbose(verbose),
      journal_mode(JRNL_DELETE),
      stop_waiting(nullptr),
      lock_wait_ms(BUSY_TIMEOUT_MS),
      sync_level(-1),
      log_sync_once(false),
      lock_wait_expired(false),
      lock_wait_stopped(false),
      statement_stopped(false),
      wait_started_ms(0),
      stop_asked_ms(0) {
    log_stream.imbue(environment_locale());
}

sqlite_con::~sqlite_con() {
    if (con_status == CON_OPEN) {
        // The close would otherwise roll the open transaction back.
        if (com_status == COM_BEGIN) exec_plain(db, "COMMIT");
        restore_and_release(*this);
    }
    if (verbose) log_stream << "[sqlite_con] Destructed.\n";
}

sqlite_con& sqlite_con::operator=(const sqlite_con& other) {
    if (this != &other) last_result = other.last_result;
    return *this;
}

bool sqlite_con::open() { return open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); }

bool sqlite_con::open(int flags) {
    // Opening again would leak the handle in use.
    if (con_status == CON_OPEN) return true;
    last_result = sqlite3_open_v2(db_file.c_str(), &db, flags, nullptr);
    if (last_result != SQLITE_OK) {
        // sqlite3_open_v2 hands out a handle even when it fails.
        sqlite3_close(db);
        db = nullptr;
        if (verbose) log_stream << "[sqlite_con]: Database connection could not be opened!\n";
        return false;
    }
    install_lock_wait();
    install_progress_check();
    // By default a double-quoted name that matches no column is read as a text
    // literal, so a misspelt column would fill the output with its own name.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int*>(nullptr));
    journal_mode = file_journal_mode(db);
    con_status = CON_OPEN;
    if (verbose) log_stream << "[sqlite_con] Connection opened.\n";
    return true;
}

bool sqlite_con::begin() {
    if (com_status != COM_COMMITTED) return true;
    if (verbose) log_stream << "[sqlite_con] Begin Database transaction.\n";
    lock_wait_expired = false;
    lock_wait_stopped = false;
    statement_stopped = false;
    last_result = exec_plain(db, "BEGIN IMMEDIATE");
    if (last_result != SQLITE_OK) {
        log_result("[sqlite_con] begin ERROR: ", last_result);
        return false;
    }
    com_status = COM_BEGIN;
    return true;
}

bool sqlite_con::commit() {
    if (com_status != COM_BEGIN) return true;
    // A reader in another connection makes COMMIT fail with SQLITE_BUSY; the
    // transaction then stays open, and a close would roll it back.
    last_result = exec_plain(db, "COMMIT");
    if (last_result != SQLITE_OK) {
        log_result("[sqlite_con] commit ERROR: ", last_result);
        return false;
    }
    com_status = COM_COMMITTED;
    if (verbose) log_stream << "[sqlite_con] Database transaction committed.\n";
    return true;
}

bool sqlite_con::rollback() {
    if (com_status != COM_BEGIN) return true;
    com_status = COM_COMMITTED;
    // A full disk or a lost lock has rolled the transaction back already.
    if (sqlite3_get_autocommit(db)) return true;
    last_result = exec_plain(db, "ROLLBACK");
    if (last_result != SQLITE_OK) {
        log_result("[sqlite_con] rollback ERROR: ", last_result);
        return false;
    }
    if (verbose) log_stream << "[sqlite_con] Database transaction rolled back.\n";
    return true;
}

bool sqlite_con::exec_callback(const std::string& sql,
                               int (*callback)(void*, int, char**, char**), void* data) {
    char* error = nullptr;
    last_result = sqlite3_exec(db, sql.c_str(), callback, data, &error);
    if (last_result == SQLITE_OK) return true;
    log_stream << "[sqlite_con] exec_callback ERROR: " << (error ? error : "") << "\n"
               << sql << "\n";
    sqlite3_free(error);
    return false;
}

bool sqlite_con::close() {
    if (con_status != CON_OPEN) return false;
    rollback();
    restore_and_release(*this);
    if (verbose) log_stream << "[sqlite_con] Database connection closed.\n";
    return true;
}

}  // namespace sqlite
