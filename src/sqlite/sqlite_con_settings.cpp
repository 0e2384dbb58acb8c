#include "sqlite/sqlite_con.h"

namespace sqlite {

// Before C++17, binding such a constant to a reference, as set_sync(SYNC_FULL) does, needs this
// definition outside the class.
const int sqlite_con::CON_CLOSED;
const int sqlite_con::CON_OPEN;
const int sqlite_con::CON_ERROR;
const int sqlite_con::COM_COMMITTED;
const int sqlite_con::COM_BEGIN;
const int sqlite_con::SYNC_OFF;
const int sqlite_con::SYNC_NORMAL;
const int sqlite_con::SYNC_FULL;
const int sqlite_con::BUSY_TIMEOUT_MS;
const int sqlite_con::PROGRESS_STEPS;
const int sqlite_con::PROGRESS_GAP_MS;

// Built during static initialization, so a sqlite_con constructed by another file's static object
// could read JRNL_DELETE too early.
const std::string sqlite_con::JRNL_DELETE = "DELETE";
const std::string sqlite_con::JRNL_TRUNCATE = "TRUNCATE";
const std::string sqlite_con::JRNL_MEMORY = "MEMORY";
const std::string sqlite_con::JRNL_PERSIST = "PERSIST";
const std::string sqlite_con::JRNL_WAL = "WAL";
const std::string sqlite_con::JRNL_OFF = "OFF";

namespace {

// A refused setting is flushed at once, so that it reaches the console ahead of
// whatever goes wrong next.
bool apply_setting(sqlite_con& con, const std::string& sql, const char* error_prefix) {
    con.last_result = sqlite3_exec(con.db, sql.c_str(), nullptr, nullptr, nullptr);
    if (con.last_result == SQLITE_OK) return true;
    con.log_result(error_prefix, con.last_result);
    con.log_stream.flush();
    return false;
}

}  // namespace

bool sqlite_con::set_sync(const int& level) {
    // std::to_string, not the log's locale: a grouped number is no SQL.
    if (!apply_setting(*this, "PRAGMA synchronous=" + std::to_string(level) + ";",
                       "[sqlite_con] set_sync ERROR:")) {
        return false;
    }
    // Compared before sync_level is overwritten. With log_sync_once, levels 2, 2, 1 log 2 and 1;
    // the initial -1 lets the first through.
    const bool repeated = level == sync_level;
    sync_level = level;
    if (verbose && !(repeated && log_sync_once)) {
        log_stream << "[sqlite_con] Synchronous status: " << level << ".\n";
    }
    return true;
}

bool sqlite_con::set_con_journal(const std::string& mode) {
    if (!apply_setting(*this, "PRAGMA journal_mode= " + mode + ";",
                       "[sqlite_con] set_con_journal ERROR: ")) {
        return false;
    }
    if (verbose) log_stream << "[sqlite_con] Journal mode: " << mode << "\n";
    return true;
}

}  // namespace sqlite
