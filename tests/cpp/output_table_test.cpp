/*
 * Creates output tables and prepares insert statements on a real database file, then checks the
 * SQL shown on R's console, the schema SQLite reports, and the state in which a failure leaves the
 * connection and statement. The fixture starts with a table out already present, so a creation
 * there has an old table to replace. Taking the console text also empties the capture, so an
 * expectation sees just what was printed since the last take.
 */
#include "expansion/expansion.h"
#include "expansion/core/expansion_error.h"

#include "r_session.h"
#include "test_db.h"

#include <gtest/gtest.h>

#include <sstream>

using sqlite::sqlite_con;
using sqlite::sqlite_stmt;

namespace {

// The second name contains double quotes, which must be doubled inside a quoted SQL identifier: y
// "q" becomes "y ""q""".
const std::list<std::string> two_copies{"x", "y \"q\""};
// Paired with two_copies by position. The second column gets no type, so nothing follows its name
// in the CREATE statement.
const std::list<std::string> two_types{"TEXT", ""};
const std::list<std::string> one_exp{"amt"};

// An open connection on a database that holds an old output table.
struct OutputTable : ::testing::Test {
    // The old table differs in both its column and its row count, so any part of it that survived
    // would show in the schema or in the count.
    test_db db{"CREATE TABLE out (old); INSERT INTO out VALUES (1);"};
    std::ostringstream log;
    // Declared after db and log because it is built from both; members are destroyed in reverse
    // order, so the connection goes first.
    sqlite_con con{db.path(), log, 0};

    void SetUp() override {
        ASSERT_TRUE(con.open());
        // Discards whatever reached the console earlier, so that each test starts with an empty
        // capture.
        take_console_writes();
    }
};

}  // namespace

TEST_F(OutputTable, IsRecreatedWithItsColumnsInOrderAndSaysSoWhenVerbose) {
    create_output_table(con, "out", "pos", two_copies, two_types, one_exp, true);
    EXPECT_EQ(take_console_writes(),
              (std::vector<std::string>{
                  "[expand_table] Drop table success.\n",
                  "[expand_table] SQL: 'CREATE TABLE IF NOT EXISTS \"out\" (id INTEGER , rid "
                  "INTEGER, \"pos\" INTEGER, \"x\" TEXT, \"y \"\"q\"\"\" , \"amt\" REAL, PRIMARY "
                  "KEY(id));'\n",
                  "[expand_table] Create table success.\n"}));
    // The query joins the fields of a row with '|', so "id|INTEGER|1" is name, type and primary
    // key position.
    EXPECT_EQ(db.query("SELECT name, type, pk FROM pragma_table_info('out')"),
              (std::vector<std::string>{"id|INTEGER|1", "rid|INTEGER|0", "pos|INTEGER|0",
                                        "x|TEXT|0", "y \"q\"||0", "amt|REAL|0"}));
    EXPECT_EQ(db.query("SELECT count(*) FROM out"), std::vector<std::string>{"0"});
}

TEST_F(OutputTable, IdColumnsTakeTheNamesGivenQuotedWhereTheyAreNotTheDefaults) {
    // The copy column can be called id only because the key column has been given another name;
    // with the default names the two would collide.
    create_output_table(con, "out", "pos", {"id"}, {"TEXT"}, one_exp, false, "INTEGER", "INTEGER",
                        "row \"n\"", "source_id");
    EXPECT_EQ(db.query("SELECT name, type, pk FROM pragma_table_info('out')"),
              (std::vector<std::string>{"row \"n\"|INTEGER|1", "source_id|INTEGER|0",
                                        "pos|INTEGER|0", "id|TEXT|0", "amt|REAL|0"}));
    sqlite_stmt stmt(con);
    prepare_insert_statement(stmt, "out", "pos", {"id"}, one_exp, true, "row \"n\"", "source_id");
    // The creation above ran with verbose off, so the INSERT is the only text in the capture.
    EXPECT_EQ(take_console_text(),
              "[expand_table] SQL: 'INSERT INTO \"out\" (\"row \"\"n\"\"\", \"source_id\", "
              "\"pos\", \"id\", \"amt\") VALUES (?, ?, ?, ?, ?);'\n");
    EXPECT_EQ(stmt.stmt_status, sqlite_stmt::STMT_PREPARED);
}

TEST_F(OutputTable, FailuresCloseTheConnectionAndThrowTheirMessage) {
    struct failure {
        std::string out_table;
        std::list<std::string> copies;
        std::string message;
    };
    // The first case fails at CREATE, where the copy column id repeats the default key column; the
    // second fails earlier, at DROP, because SQLite refuses to drop its schema table.
    const failure failures[] = {
        {"out", {"id"}, "[expand_table] Create table error! (duplicate column name: id)"},
        {"sqlite_master", {"x"}, "Drop table error! (table sqlite_master may not be dropped)"},
    };
    for (const failure& f : failures) {
        // A failure closes the connection it was given, so each case needs its own.
        sqlite_con fresh(db.path(), log, 0);
        ASSERT_TRUE(fresh.open());
        try {
            create_output_table(fresh, f.out_table, "pos", f.copies, {"TEXT"}, one_exp, false);
            // Records the missing exception without leaving the loop, so the remaining cases still
            // run.
            ADD_FAILURE() << "no error for " << f.message;
        } catch (const expansion_error& error) {
            EXPECT_EQ(error.what(), f.message);
        }
        EXPECT_EQ(fresh.con_status, sqlite_con::CON_CLOSED);
    }
    EXPECT_EQ(take_console_text(), "");
}

TEST_F(OutputTable, InsertStatementNamesEveryColumnWithOneMarkEach) {
    create_output_table(con, "out", "pos", two_copies, two_types, one_exp, false);
    sqlite_stmt stmt(con);
    prepare_insert_statement(stmt, "out", "pos", two_copies, one_exp, true);
    EXPECT_EQ(take_console_text(),
              "[expand_table] SQL: 'INSERT INTO \"out\" (id, rid, \"pos\", \"x\", \"y \"\"q\"\"\", "
              "\"amt\") VALUES (?, ?, ?, ?, ?, ?);'\n");
    EXPECT_EQ(stmt.stmt_status, sqlite_stmt::STMT_PREPARED);
    // Six marks: id, rid, pos, two copy columns and one expansion column.
    EXPECT_EQ(sqlite3_bind_parameter_count(stmt.stmt), 6);
}

TEST_F(OutputTable, InsertStatementThatCannotBePreparedClosesAndThrows) {
    sqlite_stmt stmt(con);
    // The inner try checks the message and rethrows, so that EXPECT_THROW can still check the
    // type.
    EXPECT_THROW(
        {
            try {
                prepare_insert_statement(stmt, "missing", "pos", two_copies, one_exp, false);
            } catch (const expansion_error& error) {
                EXPECT_STREQ(error.what(),
                             "[expand_table] Prepare statement error! (no such table: missing)");
                throw;
            }
        },
        expansion_error);
    EXPECT_EQ(con.con_status, sqlite_con::CON_CLOSED);
    EXPECT_EQ(stmt.stmt_status, sqlite_stmt::STMT_FINALIZED);
    // The statement's log receives SQLite's error and the full SQL even with verbose off, while
    // the console stays empty.
    EXPECT_EQ(log.str(),
              "[sqlite_stmt] prepare error: SQLITE_ERROR\t1\tSQL error or missing database\n"
              "sql: INSERT INTO \"missing\" (id, rid, \"pos\", \"x\", \"y \"\"q\"\"\", \"amt\") "
              "VALUES (?, ?, ?, ?, ?, ?);\n");
    EXPECT_EQ(take_console_text(), "");
}
