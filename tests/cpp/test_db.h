#ifndef QUORVANE_TESTS_TEST_DB_H
#define QUORVANE_TESTS_TEST_DB_H

#include <sqlite3.h>

#include <string>
#include <vector>

// A database file of its own in a fresh temporary directory, removed with it.
// exec and query use short-lived connections of their own, so they see what
// the code under test has committed, as another program would.
class test_db {
public:
    explicit test_db(const std::string& setup_sql = "");
    ~test_db();
    test_db(const test_db&) = delete;
    test_db& operator=(const test_db&) = delete;

    const std::string& path() const { return path_; }
    const std::string& dir() const { return dir_; }

    // Runs SQL; a failure fails the current test.
    void exec(const std::string& sql) const;
    // One element per result row: its values as text joined by '|', NULL as "NULL".
    std::vector<std::string> query(const std::string& sql) const;

private:
    std::string dir_;
    std::string path_;
};

// A second connection that keeps a lock on a file until it is destroyed.
class lock_holder {
public:
    // "BEGIN IMMEDIATE" holds a write lock; "BEGIN; SELECT ..." a read lock.
    lock_holder(const std::string& path, const std::string& sql);
    ~lock_holder();
    lock_holder(const lock_holder&) = delete;
    lock_holder& operator=(const lock_holder&) = delete;

private:
    sqlite3* db_ = nullptr;
};

#endif
