// The run lets the callback bind plain integers of copy columns with INTEGER,
// REAL or NUMERIC affinity as integers, once per source row, instead of text
// that SQLite converts at every insert. These tests hold it to storing exactly
// what text binds store, and to the same log lines.
#include "expansion/expansion.h"
#include "expansion/methods/expand_job.h"
#include "expansion/values/sql_affinity.h"

#include "test_db.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using sqlite::sqlite_con;
using sqlite::sqlite_stmt;

namespace {

const std::vector<std::string> type_names = {
    "", "INT", "INTEGER", "int", "BIGINT", "UNSIGNED BIG INT", "INT2", "INT8", "TEXT",
    "VARCHAR(20)", "CHARACTER(20)", "NCHAR(55)", "CLOB", "BLOB", "REAL", "DOUBLE",
    "DOUBLE PRECISION", "FLOAT", "FLOATING POINT", "NUMERIC", "DECIMAL(10, 2)", "BOOLEAN", "DATE",
    "ANY", "STRING", "CHARINT", "INTCHAR", "BLOBINT", "REALBLOB", "BLOBREAL", "FLOATBLOB",
    "TEXTBLOB", "POINT", "X", "CHARBLOB", "BLOB TEXT", "NUMBER(5)", "ReAl", "bLoB", "Int4", "INTE",
    "NOTE", "NULLABLE", "DEFAULTS", "AS_INT"};

// Type texts with column constraints: the declared type ends where the first
// constraint begins.
const std::vector<std::string> constrained_types = {
    "NOT NULL", "UNIQUE", "COLLATE NOCASE", "DEFAULT 0", "NULL", "BLOB REFERENCES point",
    "TEXT NOT NULL", "REAL DEFAULT 1", "POINT COLLATE BINARY", "CONSTRAINT c NOT NULL",
    "not null", "VARCHAR(20) NOT NULL", "DECIMAL(10, 2) UNIQUE", "INT PRIMARY KEY",
    "INTEGER CHECK (c > 0)", "CLOB UNIQUE NOT NULL", "CHAR(3) COLLATE NOCASE NOT NULL"};

const std::vector<const char*> copy_values = {
    "12", "0", "-0", "-7", "007", "123456789012345678", "1234567890123456789",
    "9223372036854775807", "-9223372036854775808", " 12", "12 ", "+12", "1.0", "1e3", "12abc",
    "abc", "", "3.9", "-", "00", nullptr};

// An output table whose one copy column has the given type, with its prepared
// INSERT, and a job whose copy column binds plain integers as integers.
struct one_copy_table {
    test_db db;
    std::ostringstream log;
    sqlite_con con{db.path(), log, 0};
    sqlite_stmt stmt{con};
    const char integer_copy[1];
    expand_job job = make_expand_job(stmt, 1, 1, integer_copy);

    explicit one_copy_table(const std::string& type) : integer_copy{converts_integer_text(type)} {
        EXPECT_TRUE(con.open());
        create_output_table(con, "out", "pos", {"c"}, {type}, {"e"}, false);
        prepare_insert_statement(stmt, "out", "pos", {"c"}, {"e"}, false);
    }

    int call(std::vector<const char*> row) {
        return expand_callback(&job, 5, const_cast<char**>(row.data()), nullptr);
    }
};

// The rows that the callback writes for every copy value into a table whose
// copy column has the given type: typeof and quote of each stored value.
std::vector<std::string> expand_with(const std::string& type, bool typed) {
    one_copy_table t(type);
    if (!typed) t.job.integer_copy = nullptr;
    for (const char* value : copy_values) EXPECT_EQ(t.call({"1", "1", "2", value, "4"}), 0);
    EXPECT_EQ(t.job.row_count, static_cast<std::int64_t>(2 * copy_values.size()));
    EXPECT_EQ(t.log.str(), "");
    t.con.close();
    return t.db.query("SELECT id, rid, pos, typeof(c), quote(c), e FROM out ORDER BY id");
}

}  // namespace

TEST(IntegerCopy, ConvertsIntegerTextExactlyForTheAffinitiesThatSQLiteConverts) {
    std::vector<std::string> types = type_names;
    types.insert(types.end(), constrained_types.begin(), constrained_types.end());
    for (const std::string& type : types) {
        test_db db("CREATE TABLE t (c " + type + ");");
        db.exec("INSERT INTO t VALUES ('12');");
        const std::string stored = db.query("SELECT typeof(c) FROM t")[0];
        EXPECT_EQ(converts_integer_text(type), stored != "text") << "type '" << type << "'";
    }
}

TEST(IntegerCopy, StoresWhatTheTextBindsStoreForEveryTypeAndValue) {
    for (const std::string& type : type_names) {
        EXPECT_EQ(expand_with(type, true), expand_with(type, false)) << "type '" << type << "'";
    }
}

TEST(IntegerCopy, AFailedInsertIsLoggedAndCountedAsWithTextBinds) {
    one_copy_table t("INTEGER");
    t.db.exec("CREATE UNIQUE INDEX one_pos ON out (pos);");
    EXPECT_EQ(t.call({"1", "1", "2", "5", "2"}), 0);
    EXPECT_EQ(t.call({"2", "2", "3", "6", "2"}), 0);
    EXPECT_EQ(t.job.row_count, 4);
    EXPECT_EQ(t.job.findings.failed_inserts, 1u);
    EXPECT_EQ(t.stmt.id_counter, 4u);
    t.con.close();
    EXPECT_EQ(t.db.query("SELECT id, rid, pos, c, typeof(c) FROM out ORDER BY id"),
              (std::vector<std::string>{"1|1|1|5|integer", "2|1|2|5|integer", "4|2|3|6|integer"}));
    EXPECT_EQ(t.log.str(),
              "[sqlite_stmt] step error: SQLITE_CONSTRAINT\t19\tAbort due to constraint violation\n"
              "[expand_table.expand_callback] Step error!");
}

TEST(IntegerCopy, OnAClosedConnectionEveryPositionFailsSilentlyAsWithTextBinds) {
    one_copy_table t("INTEGER");
    t.stmt.finalize();
    t.con.close();
    EXPECT_EQ(t.call({"1", "1", "2", "5", "2"}), 0);
    EXPECT_EQ(t.job.row_count, 2);
    EXPECT_EQ(t.job.findings.failed_inserts, 2u);
    EXPECT_EQ(t.log.str(),
              "[expand_table.expand_callback] Step error![expand_table.expand_callback] Step error!");
}
