#ifndef QUORVANE_EXPANSION_ENTRY_SOURCE_LAYOUT_H
#define QUORVANE_EXPANSION_ENTRY_SOURCE_LAYOUT_H

#include "sqlite/sqlite_con.h"

#include <cstdint>
#include <string>
#include <vector>

// What the R function checks the caller's names against before a run: the
// tables and views of the file, and the source's columns with their types.
struct source_layout {
    // The file that the database name stands for (database_file); empty for
    // an in-memory database, which is not read.
    std::string file;
    // Tables and views by name, without SQLite's own (sqlite_...).
    std::vector<std::string> tables;
    // The source's columns as PRAGMA table_xinfo lists them, generated ones too,
    // and their declared types ("" for none); both empty when the file has no
    // such table or view.
    std::vector<std::string> columns;
    std::vector<std::string> types;
};

// Reads the layout of the file that db_path names through a connection that
// never creates the file; a journal left by a crash is rolled back on the way.
// Throws expansion_error when the file cannot be opened or read, or stays
// locked by another connection for longer than lock_wait_ms.
source_layout read_source_layout(const std::string& db_path, const std::string& source_table,
                                 std::int64_t lock_wait_ms = sqlite::sqlite_con::BUSY_TIMEOUT_MS);

#endif
