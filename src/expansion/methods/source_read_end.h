#ifndef QUORVANE_EXPANSION_METHODS_SOURCE_READ_END_H
#define QUORVANE_EXPANSION_METHODS_SOURCE_READ_END_H

#include "sqlite/sqlite_con.h"

#include <string>

// How a method's read of the source ended, told as sqlite3_exec tells it (the
// connection's last_result, and on failure its log line with message and
// query), so that a failed or stopped query shows alike whichever method ran.
// result is the last step's (or the prepare's) code, stopped whether the
// method itself ended the read, message SQLite's message of a failure. True
// when the query ran to its end.
bool end_source_read(sqlite::sqlite_con& con, const std::string& query, int result, bool stopped,
                     const std::string& message);

#endif
