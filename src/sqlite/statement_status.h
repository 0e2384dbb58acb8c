#ifndef QUORVANE_SQLITE_STATEMENT_STATUS_H
#define QUORVANE_SQLITE_STATEMENT_STATUS_H

#include <sqlite3.h>

#include <cstdint>

namespace sqlite {

// What SQLite counted of the statements that a connection has prepared and
// not yet finalized.
struct statement_status {
    int statements = 0;
    // Runs: one or more steps followed by a reset.
    std::int64_t runs = 0;
    // Prepares again that SQLite made by itself: after a change of the schema,
    // or of a bound value that its plan depends on.
    std::int64_t reprepares = 0;
};

statement_status live_statement_status(sqlite3* db);

}  // namespace sqlite

#endif
