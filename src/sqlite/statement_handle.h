#ifndef QUORVANE_SQLITE_STATEMENT_HANDLE_H
#define QUORVANE_SQLITE_STATEMENT_HANDLE_H

#include <sqlite3.h>

#include <memory>
#include <string>

namespace sqlite {

struct statement_finalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

// A prepared statement that is finalized on every way out of its scope, so
// that no exception can leave it behind to keep its connection open (and the
// file locked) as a zombie. For statements read row by row; sqlite_stmt is the
// class for the ones that write.
using statement_handle = std::unique_ptr<sqlite3_stmt, statement_finalizer>;

// Prepares sql on db; result takes sqlite3_prepare_v2's code. Null on failure,
// and for a text without a statement.
statement_handle prepare_statement(sqlite3* db, const std::string& sql, int& result);

}  // namespace sqlite

#endif
