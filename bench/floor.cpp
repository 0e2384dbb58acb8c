// The row-by-row floor: the least that any program must do to write the
// output rows one INSERT at a time, on SQLite's C API. It writes the same
// table as expand_table() the same way (same CREATE TABLE text, one
// transaction, synchronous off, one prepared INSERT that binds the values of
// a source row once and per position only id and position), but reads the
// source with a prepared SELECT and native column types, so nothing is ever
// converted to text and back.
//
// Usage: floor DB_PATH   (source table "src", output table "expanded")
// Prints: RESULT seconds=... peak_kb=...   (open to close, and VmHWM)
#include "common.h"

#include <cstdint>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor DB_PATH\n");
        return 2;
    }
    const double started = bench_now();
    sqlite3* db = nullptr;
    bench_check(db, sqlite3_open(argv[1], &db), "open");
    sqlite3_busy_timeout(db, 5000);
    bench_exec(db, "PRAGMA synchronous=0;");
    bench_exec(db, "DROP TABLE IF EXISTS \"expanded\";");
    bench_exec(db,
               "CREATE TABLE IF NOT EXISTS \"expanded\" (id INTEGER , rid INTEGER, \"pos\" "
               "INTEGER, \"region\" TEXT, \"code\" INTEGER, \"amount\" REAL, \"weight\" REAL, "
               "PRIMARY KEY(id));");

    sqlite3_stmt* insert = nullptr;
    bench_check(db,
                sqlite3_prepare_v2(db,
                                   "INSERT INTO \"expanded\" (id, rid, \"pos\", \"region\", "
                                   "\"code\", \"amount\", \"weight\") VALUES (?, ?, ?, ?, ?, ?, ?);",
                                   -1, &insert, nullptr),
                "prepare insert");
    sqlite3_stmt* select = nullptr;
    bench_check(db,
                sqlite3_prepare_v2(db,
                                   "SELECT id, \"first_pos\", \"last_pos\", \"region\", \"code\", "
                                   "\"amount\", \"weight\" FROM \"src\";",
                                   -1, &select, nullptr),
                "prepare select");

    bench_exec(db, "BEGIN");
    std::uint64_t id = 0;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const sqlite3_int64 first = sqlite3_column_int64(select, 1);
        const sqlite3_int64 last = sqlite3_column_int64(select, 2);
        const double positions = static_cast<double>(last - first + 1);
        sqlite3_bind_int64(insert, 2, sqlite3_column_int64(select, 0));
        // bind_value copies the value, text included, before the next source row.
        sqlite3_bind_value(insert, 4, sqlite3_column_value(select, 3));
        sqlite3_bind_value(insert, 5, sqlite3_column_value(select, 4));
        sqlite3_bind_double(insert, 6, sqlite3_column_double(select, 5) / positions);
        sqlite3_bind_double(insert, 7, sqlite3_column_double(select, 6) / positions);
        for (sqlite3_int64 k = first; k <= last; ++k) {
            sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(++id));
            sqlite3_bind_int64(insert, 3, k);
            if (sqlite3_step(insert) != SQLITE_DONE) bench_check(db, SQLITE_ERROR, "insert");
            sqlite3_reset(insert);
        }
    }
    bench_check(db, rc, "select");
    sqlite3_finalize(select);
    bench_exec(db, "COMMIT");
    bench_exec(db, "PRAGMA synchronous=2;");
    sqlite3_finalize(insert);
    bench_exec(db, "PRAGMA journal_mode= DELETE;");
    sqlite3_close(db);
    bench_report(bench_now() - started);
    return 0;
}
