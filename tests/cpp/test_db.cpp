/*
 * Gives tests a database file in a fresh temporary directory, and a connection that can hold a
 * transaction open. Each exec or query opens the file, runs its SQL and closes it again. Errors
 * are recorded with ADD_FAILURE, which does not stop the test, so the cleanup after it still runs.
 */
#include "test_db.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

sqlite3* open_or_fail(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // SQLite normally supplies a handle even when opening fails, so its message can be read
        // and the caller still closes it.
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db);
    }
    return db;
}

void exec_or_fail(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << "SQL failed: " << (error ? error : "") << "\n" << sql;
    }
    sqlite3_free(error);
}

int collect_row(void* data, int argc, char** argv, char**) {
    std::string row;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) row += '|';
        row += argv[i] ? argv[i] : "NULL";
    }
    static_cast<std::vector<std::string>*>(data)->push_back(row);
    // A nonzero return would make sqlite3_exec stop with SQLITE_ABORT.
    return 0;
}

}  // namespace

test_db::test_db(const std::string& setup_sql) {
    // mkdtemp writes the generated name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/quorvane_test_XXXXXX";
    dir_ = mkdtemp(pattern);
    path_ = dir_ + "/test.sqlite";
    if (!setup_sql.empty()) exec(setup_sql);
}

test_db::~test_db() { std::filesystem::remove_all(dir_); }

void test_db::exec(const std::string& sql) const {
    sqlite3* db = open_or_fail(path_);
    exec_or_fail(db, sql);
    sqlite3_close(db);
}

std::vector<std::string> test_db::query(const std::string& sql) const {
    std::vector<std::string> rows;
    sqlite3* db = open_or_fail(path_);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), collect_row, &rows, &error) != SQLITE_OK) {
        ADD_FAILURE() << "query failed: " << (error ? error : "") << "\n" << sql;
    }
    sqlite3_free(error);
    sqlite3_close(db);
    return rows;
}

lock_holder::lock_holder(const std::string& path, const std::string& sql)
    : db_(open_or_fail(path)) {
    exec_or_fail(db_, sql);
}

lock_holder::~lock_holder() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}
