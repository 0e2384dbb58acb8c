#ifndef QUORVANE_EXPANSION_RUN_DATABASE_FILE_H
#define QUORVANE_EXPANSION_RUN_DATABASE_FILE_H

#include <string>

// The file that sqlite3_open_v2 opens for a database name, with URI names
// accepted as this SQLite accepts them: a plain name is that file; "file:"
// URIs name the percent-decoded path before their query (an authority other
// than "localhost" or none is SQLite's error, and the name is returned as it
// is). Empty for an in-memory or temporary database (":memory:", "",
// "file::memory:", "mode=memory"). A path that would itself read as a URI
// gets "./" in front, so that opening the result opens that file.
std::string database_file(const std::string& name);

#endif
