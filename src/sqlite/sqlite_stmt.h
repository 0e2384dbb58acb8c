#ifndef QUORVANE_SQLITE_SQLITE_STMT_H
#define QUORVANE_SQLITE_SQLITE_STMT_H

#include "sqlite/sqlite_con.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sqlite {

// One prepared statement of a connection, meant for statements that return no
// rows and run many times with new bindings. It owns its handle but not the
// connection, which must outlive it and stay open while it is used.
// Every refused or failed operation writes one line to the connection's log.
class sqlite_stmt {
public:
    static const int STMT_UNPREP = 1;
    static const int STMT_PREPARED = 2;
    static const int STMT_FINALIZED = 3;

    sqlite_con& con;
    sqlite3_stmt* stmt;
    std::string sql;
    std::int32_t stmt_status;
    std::int32_t last_result;
    // Running id carried for the user of the statement; no member touches it.
    std::uint64_t id_counter;

    explicit sqlite_stmt(sqlite_con& con);
    sqlite_stmt(const sqlite_stmt& other);
    sqlite_stmt& operator=(const sqlite_stmt& other);
    ~sqlite_stmt();

    bool prepare(const std::string& sql);
    // Runs the statement once, expecting SQLITE_DONE, and resets it; bindings stay.
    bool step();
    // Runs the statement once per value, bound at position.
    bool step(const unsigned& position, const std::vector<unsigned long>& values);
    bool finalize();

    bool bind_int(int position, sqlite3_int64 value);
    // bind_int for a caller that has checked once that the statement is
    // prepared on an open connection, for loops that bind per row: no status
    // checks, the same result and error line.
    bool bind_int_prepared(int position, sqlite3_int64 value) {
        last_result = sqlite3_bind_int64(stmt, position, value);
        if (last_result == SQLITE_OK) return true;
        con.log_result(bind_int_error, last_result);
        return false;
    }
    // A null text binds SQL NULL.
    bool bind_text(int position, const char* text);
    bool bind_double(int position, double value);
    bool bind_null(int position);

    // True when the statement can run: prepared, on an open connection.
    bool runnable() const {
        return con.con_status == sqlite_con::CON_OPEN && stmt_status == STMT_PREPARED;
    }

private:
    static const char* const bind_int_error;
};

}  // namespace sqlite

#endif
