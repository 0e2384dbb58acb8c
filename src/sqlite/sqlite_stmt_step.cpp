#include "sqlite/sqlite_stmt.h"

namespace sqlite {

bool sqlite_stmt::step() {
    if (con.con_status != sqlite_con::CON_OPEN) return false;
    if (stmt_status != STMT_PREPARED) {
        con.log_stream << "[sqlite_stmt] step NOT EXECUTED because stmt_status!=STMT_PREPARED!\n";
        return false;
    }
    // A row counts as failure: the statement is meant for writes. It is left
    // unreset so that the caller can still look at it.
    last_result = sqlite3_step(stmt);
    if (last_result != SQLITE_DONE) {
        con.log_result("[sqlite_stmt] step error: ", last_result);
        return false;
    }
    // The reset keeps the bindings, so a caller rebinds only what changes.
    last_result = sqlite3_reset(stmt);
    if (last_result != SQLITE_OK) {
        con.log_result("[sqlite_stmt] step reset error: ", last_result);
        return false;
    }
    return true;
}

bool sqlite_stmt::step(const unsigned& position, const std::vector<unsigned long>& values) {
    if (stmt == nullptr || stmt_status != STMT_PREPARED) {
        con.log_stream
            << "[sqlite_stmt] step(vector) ERROR: stmt==0 or stmt_status!=STMT_PREPARED!\n";
        return false;
    }
    const int parameter = static_cast<int>(position);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Elements before a failing one stay executed.
        const char* failed = nullptr;
        if ((last_result = sqlite3_bind_int64(
                 stmt, parameter, static_cast<sqlite3_int64>(values[i]))) != SQLITE_OK) {
            failed = "bind";
        } else if ((last_result = sqlite3_step(stmt)) != SQLITE_DONE) {
            failed = "step";
        } else if ((last_result = sqlite3_reset(stmt)) != SQLITE_OK) {
            failed = "reset";
        }
        if (failed != nullptr) {
            con.log_stream << "[sqlite_stmt] step(vector) " << failed << " ERROR i=" << i
                           << " and v[i]=" << values[i];
            con.log_result(": ", last_result);
            return false;
        }
    }
    return true;
}

}  // namespace sqlite
