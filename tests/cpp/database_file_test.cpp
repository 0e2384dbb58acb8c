/*
 * Checks the file name that database_file derives from a name given to SQLite. A plain path comes
 * back unchanged, a file: URI is reduced to its decoded path, and a name for an in-memory database
 * has no file to give.
 */
#include "expansion/run/database_file.h"

#include <gtest/gtest.h>

#include <string>

TEST(DatabaseFile, NamesTheFileThatSqliteOpensForAPathOrAUri) {
    // The scheme counts only in lower case and at the start, so File:/data/x.sqlite is a plain
    // path. Query and fragment are split off before escapes are decoded: %3f becomes a question
    // mark within the name and starts no query. A percent sign without two hex digits stays as it
    // is, and %00 ends the path. Query parameters are compared decoded, so %6dode=%6demory means
    // mode=memory.
    const std::pair<std::string, std::string> cases[] = {
        {"/data/x.sqlite", "/data/x.sqlite"},
        {"x.sqlite", "x.sqlite"},
        {"File:/data/x.sqlite", "File:/data/x.sqlite"},
        {"/data/file:x", "/data/file:x"},
        {"file:/data/x.sqlite", "/data/x.sqlite"},
        {"file:x.sqlite", "x.sqlite"},
        {"file:///data/x.sqlite", "/data/x.sqlite"},
        {"file://localhost/data/x.sqlite", "/data/x.sqlite"},
        {"file:/data/x.sqlite?mode=rw&cache=shared", "/data/x.sqlite"},
        {"file:/data/x.sqlite#part", "/data/x.sqlite"},
        {"file:/data/a%20b%3f.sqlite?mode=ro", "/data/a b?.sqlite"},
        {"file:/data/%C3%A9t%c3%A9.sqlite", "/data/\xC3\xA9t\xC3\xA9.sqlite"},
        {"file:/data/100%.sqlite", "/data/100%.sqlite"},
        {"file:/data/x%4", "/data/x%4"},
        {"file:/data/x%00ignored.sqlite?mode=rw", "/data/x"},
        // A path that would read as a URI again is made relative explicitly.
        {"file:file%3Ax.sqlite", "./file:x.sqlite"},
        // SQLite refuses another host; the name then names no file.
        {"file://elsewhere/data/x.sqlite", "file://elsewhere/data/x.sqlite"},
        {":memory:", ""},
        {"", ""},
        {"file:", ""},
        {"file::memory:", ""},
        {"file::memory:?cache=shared", ""},
        {"file:shared?mode=memory", ""},
        {"file:/data/x.sqlite?cache=shared&mode=memory", ""},
        {"file:/data/x.sqlite?mode=memoryless", "/data/x.sqlite"},
        {"file:/data/x.sqlite?%6dode=%6demory", ""},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(database_file(name), file) << name;
}
