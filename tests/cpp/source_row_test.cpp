// The bulk writer keeps source rows for a batch after the source has moved
// on, and binds them from its own copies: these must store exactly what the
// source holds, in every storage class.
#include "expansion/source/source_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lists the values in insertion order as storage class and SQL literal, so that 7 and '7' differ
// as integer:7 and text:'7'.
std::vector<std::string> quoted(sqlite3* db, const char* table) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = std::string("SELECT typeof(v) || ':' || quote(v) FROM ") + table +
                            " ORDER BY rowid";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return rows;
}

}  // namespace

TEST(BulkRow, KeepsEveryStorageClassExactlyAfterTheSourceHasMovedOn) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The values sit at the edges of the storage classes: the smallest integer, a REAL that needs
    // 17 digits, negative zero, empty text beside an empty BLOB, text and BLOBs with zero bytes,
    // NULL, and a text too long for a short string's inline buffer.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE src (v); CREATE TABLE copy (r, v);"
                           "INSERT INTO src VALUES (7), (-9223372036854775808), (0.1 + 0.2), "
                           "(-0.0), ('text'), (''), (CAST(x'610062' AS TEXT)), (x''), "
                           "(x'00ff00'), (NULL), (zeroblob(3)), ('a much longer text than fits "
                           "in a string of its own')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* source = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT v FROM src ORDER BY rowid", -1, &source, nullptr),
              SQLITE_OK);
    std::vector<source_row> rows;
    while (sqlite3_step(source) == SQLITE_ROW) {
        rows.emplace_back();
        // One copy column per row; the space has to exist before read_copies fills it.
        rows.back().copies.resize(1);
        rows.back().read_copies(source, 0);
    }
    // From here on SQLite's own column memory is gone, so what is bound below can come only from
    // the rows' copies.
    sqlite3_finalize(source);

    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO copy VALUES (?1, ?2)", -1, &insert, nullptr),
              SQLITE_OK);
    for (source_row& row : rows) {
        row.rid.set_integer(true, 1);
        // The row id goes to parameter 1 and the copies start at parameter 2.
        ASSERT_EQ(row.bind(insert, 1, 2), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    EXPECT_EQ(quoted(db, "copy"), quoted(db, "src"));
    // Guards the comparison above, which two empty lists would also pass.
    EXPECT_EQ(quoted(db, "copy").size(), 12u);
    sqlite3_close(db);
}
