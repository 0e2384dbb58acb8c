// The run lets the callback bind plain integers of copy columns with INTEGER,
// REAL or NUMERIC affinity as integers, once per source row, instead of text
// that SQLite converts at every insert. These tests hold it to storing exactly
// what text binds store, and to the same log lines.
#include "expansion/expansion.h"
#include "expansion/copy_affinity.h"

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
    "TEXTBLOB", "POINT", "X", "CHARBLOB", "BLOB TEXT", "NUMBER(5)", "ReAl", "bLoB", "Int4", "INTE"};

const std::vector<const char*> copy_values = {
    "12", "0", "-0", "-7", "007", "123456789012345678", "1234567890123456789",
    "9223372036854775807", "-9223372036854775808", " 12", "12 ", "+12", "1.0", "1e3", "12abc",
    "abc", "", "3.9", "-", "00", nullptr};

// The rows that one callback writes for every copy value into a table whose
// copy column has the given type: typeof and quote of each stored value.
std::vector<std::string> expand_with(const std::string& type, bool typed) {
    test_db db;
    std::ostringstream log;
    sqlite_con con{db.path(), log, 0};
    sqlite_stmt stmt{con};
    EXPECT_TRUE(con.open());
    create_output_table(con, "out", "pos", {"c"}, {type}, {"e"}, false);
    prepare_insert_statement(stmt, "out", "pos", {"c"}, {"e"}, false);
    const char integer_copy[] = {converts_integer_text(type)};
    expand_job job{&stmt, 4, 4, 0, 0, expand_job_interrupt_interval, false,
                   typed ? integer_copy : nullptr};
    for (const char* value : copy_values) {
        std::vector<const char*> row = {"1", "1", "2", value, "4"};
        char** argv = const_cast<char**>(row.data());
        EXPECT_EQ(expand_callback(&job, 5, argv, nullptr), 0);
    }
    EXPECT_EQ(job.row_count, static_cast<std::int64_t>(2 * copy_values.size()));
    EXPECT_EQ(log.str(), "");
    con.close();
    return db.query("SELECT id, rid, pos, typeof(c), quote(c), e FROM out ORDER BY id");
}

}  // namespace

TEST(IntegerCopy, ConvertsIntegerTextExactlyForTheAffinitiesThatSQLiteConverts) {
    for (const std::string& type : type_names) {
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

TEST(IntegerCopy, AFailedInsertIsLoggedAndCountedAsByThePlainCallback) {
    test_db db;
    std::ostringstream log;
    sqlite_con con{db.path(), log, 0};
    sqlite_stmt stmt{con};
    ASSERT_TRUE(con.open());
    create_output_table(con, "out", "pos", {"c"}, {"INTEGER"}, {"e"}, false);
    prepare_insert_statement(stmt, "out", "pos", {"c"}, {"e"}, false);
    db.exec("CREATE UNIQUE INDEX one_pos ON out (pos);");
    const char integer_copy[] = {1};
    expand_job job{&stmt, 4, 4, 0, 0, expand_job_interrupt_interval, false, integer_copy};
    std::vector<const char*> first = {"1", "1", "2", "5", "2"};
    std::vector<const char*> second = {"2", "2", "3", "6", "2"};
    EXPECT_EQ(expand_callback(&job, 5, const_cast<char**>(first.data()), nullptr), 0);
    EXPECT_EQ(expand_callback(&job, 5, const_cast<char**>(second.data()), nullptr), 0);
    EXPECT_EQ(job.row_count, 4);
    EXPECT_EQ(job.failed_count, 1u);
    EXPECT_EQ(stmt.id_counter, 4u);
    con.close();
    EXPECT_EQ(db.query("SELECT id, rid, pos, c, typeof(c) FROM out ORDER BY id"),
              (std::vector<std::string>{"1|1|1|5|integer", "2|1|2|5|integer", "4|2|3|6|integer"}));
    EXPECT_EQ(log.str(),
              "[sqlite_stmt] step error: SQLITE_CONSTRAINT\t19\tAbort due to constraint violation\n"
              "[expand_table.expand_callback] Step error!");
}

TEST(IntegerCopy, OnAClosedConnectionEveryPositionFailsSilentlyAsBefore) {
    test_db db;
    std::ostringstream log;
    sqlite_con con{db.path(), log, 0};
    sqlite_stmt stmt{con};
    ASSERT_TRUE(con.open());
    create_output_table(con, "out", "pos", {"c"}, {"INTEGER"}, {"e"}, false);
    prepare_insert_statement(stmt, "out", "pos", {"c"}, {"e"}, false);
    stmt.finalize();
    con.close();
    const char integer_copy[] = {1};
    expand_job job{&stmt, 4, 4, 0, 0, expand_job_interrupt_interval, false, integer_copy};
    std::vector<const char*> row = {"1", "1", "2", "5", "2"};
    EXPECT_EQ(expand_callback(&job, 5, const_cast<char**>(row.data()), nullptr), 0);
    EXPECT_EQ(job.row_count, 2);
    EXPECT_EQ(job.failed_count, 2u);
    EXPECT_EQ(log.str(),
              "[expand_table.expand_callback] Step error![expand_table.expand_callback] Step error!");
}
