// Runs one of the pure-SQL variants (bench/sql/*.sql) inside SQLite: the
// whole expansion is SQL text handed to sqlite3_exec on one connection, with
// synchronous off like the other approaches.
//
// Usage: sql_variant DB_PATH SQL_FILE [OUTPUT_ROWS]
//   OUTPUT_ROWS replaces every @OUTPUT_ROWS@ of the SQL text (the raw-append
//   limit's row count).
// Prints: RESULT seconds=... peak_kb=...   (open to close, and VmHWM)
#include "common.h"

#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: sql_variant DB_PATH SQL_FILE [OUTPUT_ROWS]\n");
        return 2;
    }
    std::ifstream file(argv[2]);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string sql = text.str();
    if (argc == 4) {
        const std::string placeholder = "@OUTPUT_ROWS@";
        for (std::size_t at; (at = sql.find(placeholder)) != std::string::npos;) {
            sql.replace(at, placeholder.size(), argv[3]);
        }
    }

    const double started = bench_now();
    sqlite3* db = nullptr;
    bench_check(db, sqlite3_open(argv[1], &db), "open");
    sqlite3_busy_timeout(db, 5000);
    bench_exec(db, "PRAGMA synchronous=0;");
    bench_exec(db, sql.c_str());
    bench_exec(db, "PRAGMA synchronous=2;");
    bench_exec(db, "PRAGMA journal_mode= DELETE;");
    sqlite3_close(db);
    bench_report(bench_now() - started);
    return 0;
}
