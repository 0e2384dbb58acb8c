#ifndef QUORVANE_EXPANSION_RUN_OPEN_DATABASE_H
#define QUORVANE_EXPANSION_RUN_OPEN_DATABASE_H

#include "sqlite/sqlite_con.h"

#include <string>

// The error for a database file that does not exist or cannot be opened:
// with SQLite's reason, or (reason empty) in the entry point's words.
std::string cannot_open_message(const std::string& db_path, const std::string& reason);

// Opens an existing file with the given sqlite3_open_v2 flags (never with
// SQLITE_OPEN_CREATE: a misspelt path must not leave a new database behind),
// with lock waits that end at once when the user interrupts. Throws
// expansion_error with cannot_open_message, or what check_lock_wait throws
// when reading the file's journal mode already waited in vain. says_why: the
// message carries SQLite's reason (the R function's).
void open_database(sqlite::sqlite_con& con, int flags, bool says_why = false);

#endif
