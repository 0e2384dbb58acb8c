/*
 * Exercises the calls that insert a row, read a count or a largest id, and create or drop tables
 * and indexes. A case makes a call, compares its return value, last_result and the captured log,
 * and often asks the database itself through test_db. Failure values differ: insert_sql and
 * get_max_id_val give 0, get_count_value gives -1, the others false. Success lines depend on the
 * verbosity, as does drop_table's error line, while the other error lines tried at both levels do
 * not.
 */
#include "logged_con.h"
#include "test_db.h"

#include "sqlite/sqlite_con.h"

#include <gtest/gtest.h>

using sqlite::sqlite_con;

namespace {

// No id is given, so SQLite numbers the rows itself: a is 1, b is 2, c is 3. Tests below count on
// three rows and a largest id of 3.
const char* const filled_table =
    "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT);"
    "INSERT INTO t(v) VALUES ('a'), ('b'), ('c');";

// The name is pasted between single quotes, so it may contain a double quote but not a single one.
std::vector<std::string> tables_named(const test_db& db, const std::string& name) {
    return db.query("SELECT name FROM sqlite_master WHERE name = '" + name + "'");
}

}  // namespace

TEST(SqliteConTables, InsertSqlReturnsTheRowIdOfTheNewRow) {
    test_db db(filled_table);
    logged_con c(db.path(), 1);
    // The ids 1 to 3 are taken, so the new row gets 4.
    EXPECT_EQ(c.con.insert_sql("INSERT INTO t(v) VALUES ('d')"), 4);
    EXPECT_EQ(c.con.last_result, SQLITE_DONE);
    // A null stmt shows that the prepared statement is not left behind for the next call to trip
    // over.
    EXPECT_EQ(c.con.stmt, nullptr);
    EXPECT_EQ(c.log.text(), "");
    EXPECT_EQ(db.query("SELECT v FROM t WHERE id = 4"), std::vector<std::string>{"d"});
}

TEST(SqliteConTables, InsertSqlOnAClosedConnectionDoesNothing) {
    test_db db(filled_table);
    logged_con c(db.path(), 1);
    c.con.close();
    c.log.clear();
    // A marker SQLite does not return: if it survives the call, no statement was sent, and 0 is
    // returned without a log line.
    c.con.last_result = 12345;
    EXPECT_EQ(c.con.insert_sql("INSERT INTO t(v) VALUES ('d')"), 0);
    EXPECT_EQ(c.con.last_result, 12345);
    EXPECT_EQ(c.log.text(), "");
    EXPECT_EQ(db.query("SELECT count(*) FROM t"), std::vector<std::string>{"3"});
}

TEST(SqliteConTables, FailedInsertSqlWritesTheStepsMessageAndTheSql) {
    const struct {
        const char* sql;
        int code;
        const char* message;
    } cases[] = {
        // A text that does not prepare surfaces as the step on no statement.
        {"INSERT INTO nosuch VALUES (1)", SQLITE_MISUSE, "SQLITE_MISUSE\t21\tLibrary used incorrectly"},
        {"INSERT INTO t(id, v) VALUES (1, 'again')", SQLITE_CONSTRAINT,
         "SQLITE_CONSTRAINT\t19\tAbort due to constraint violation"},
    };
    test_db db(filled_table);
    for (int verbose : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.sql);
            logged_con lc(db.path(), verbose);
            EXPECT_EQ(lc.con.insert_sql(c.sql), 0);
            EXPECT_EQ(lc.con.last_result, c.code);
            // The expected text does not depend on verbose: a failed insert is logged with its SQL
            // at both levels.
            EXPECT_EQ(lc.log.text(), std::string("[sqlite_con] Database Insert ERROR: ") +
                                         c.message + "\n" + c.sql + "\n");
        }
    }
}

// The id 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, which looks like a valid row id.
// The call returns 0 and logs the real id instead, but the row has been inserted and stays, so 0
// does not mean here that nothing was written.
TEST(SqliteConTables, InsertSqlRowIdBeyond32BitsIsReportedNotWrapped) {
    test_db db(filled_table);
    logged_con c(db.path(), 0);
    EXPECT_EQ(c.con.insert_sql("INSERT INTO t(id, v) VALUES (4294967297, 'big')"), 0);
    std::ostringstream id;
    // The log stream may carry a locale that groups digits, so the expected number is formatted
    // with that same locale.
    id.imbue(c.con.log_stream.getloc());
    id << 4294967297LL;
    EXPECT_EQ(c.log.text(),
              "[sqlite_con] insert_sql ERROR: row id " + id.str() + " is not a 32-bit integer\n");
    EXPECT_EQ(db.query("SELECT v FROM t WHERE id = 4294967297"), std::vector<std::string>{"big"});
}

TEST(SqliteConTables, GetCountValueReadsOneCellAndFlushesItsErrors) {
    const std::string dimension = "[sqlite_con] get_count_value ERROR: Wrong result dimension: ";
    const std::string failed =
        "[sqlite_con] get_count_value ERROR: SQLITE_ERROR\t1\tSQL error or missing database\n";
    // The first value must be a single non-null cell, or the result is -1. Text is read up to its
    // first non-digit, so ' 12abc' gives 12 and 'abc' gives 0. As -1 is also the failure value, a
    // query that yields -1 can be told from a failure by the log alone.
    const struct {
        std::string sql;
        int value;
        std::string flushed;
        std::string unflushed;
    } cases[] = {
        {"SELECT count(*) FROM t", 3, "", ""},
        {"SELECT -5", -5, "", ""},
        {"SELECT ' 12abc'", 12, "", ""},
        {"SELECT 'abc'", 0, "", ""},
        {"SELECT 1, 2", -1, dimension + "nrows=1, ncols=2\n", ""},
        {"SELECT 1 UNION SELECT 2", -1, dimension + "nrows=2, ncols=1\n", ""},
        {"SELECT 1 WHERE 0", -1, dimension + "nrows=0, ncols=0\n", ""},
        {"SELECT NULL", -1, "[sqlite_con] get_count_value ERROR: NULL value\n", ""},
        {"SELECT count(*) FROM nosuch", -1, failed,
         "no such table: nosuch\nsql: 'SELECT count(*) FROM nosuch'\n"},
    };
    test_db db(filled_table);
    for (int verbose : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.sql);
            logged_con lc(db.path(), verbose);
            EXPECT_EQ(lc.con.get_count_value(c.sql), c.value);
            EXPECT_EQ(lc.log.flushed(), c.flushed);
            // What was flushed comes first. For SQL that fails, the lines with SQLite's own
            // message and the statement follow after the flush.
            EXPECT_EQ(lc.log.text(), c.flushed + c.unflushed);
        }
    }
}

TEST(SqliteConTables, CreateTableCreatesTheTable) {
    const struct {
        int verbose;
        const char* lines;
    } cases[] = {{1, "[sqlite_con] Table creation success.\n"}, {0, ""}};
    for (const auto& c : cases) {
        // A fresh database for both cases, since creating the same table a second time would fail.
        test_db db;
        logged_con lc(db.path(), c.verbose);
        EXPECT_TRUE(lc.con.create_table("CREATE TABLE \"new\"\"one\" (id INTEGER)"));
        EXPECT_EQ(lc.con.last_result, SQLITE_DONE);
        EXPECT_EQ(lc.con.stmt, nullptr);
        EXPECT_EQ(lc.log.text(), c.lines);
        // Inside a quoted identifier two quotes stand for one, so the stored name is new"one.
        EXPECT_EQ(tables_named(db, "new\"one"), std::vector<std::string>{"new\"one"});
    }
}

TEST(SqliteConTables, FailedCreateTableSaysWhereItFailed) {
    const std::string prefix = "[sqlite_con] Create_table ";
    // The first text fails to prepare because t exists, the second on its spelling. The third
    // prepares, then fails in the step: abs() of the smallest 64-bit integer has no 64-bit result,
    // so SQLite reports an overflow.
    const struct {
        const char* sql;
        int code;
        std::string lines;
    } cases[] = {
        {"CREATE TABLE t (id)", SQLITE_ERROR,
         prefix + "(prepare) ERROR: SQLITE_ERROR\t1\tSQL error or missing database!\n"
                  "[sqlite_con] SQL = 'CREATE TABLE t (id)'.\n"},
        {"CREATE TABEL u (id)", SQLITE_ERROR,
         prefix + "(prepare) ERROR: SQLITE_ERROR\t1\tSQL error or missing database!\n"
                  "[sqlite_con] SQL = 'CREATE TABEL u (id)'.\n"},
        {"CREATE TABLE u AS SELECT abs(-9223372036854775808)", SQLITE_ERROR,
         prefix + "(step) ERROR: SQLITE_ERROR\t1\tSQL error or missing database!\n"},
    };
    test_db db(filled_table);
    for (int verbose : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.sql);
            logged_con lc(db.path(), verbose);
            EXPECT_FALSE(lc.con.create_table(c.sql));
            EXPECT_EQ(lc.con.last_result, c.code);
            EXPECT_EQ(lc.log.text(), c.lines);
            EXPECT_EQ(lc.log.flushed(), "");
            // In the third case the failure comes while the table is being filled; u must not be
            // left behind half made.
            EXPECT_TRUE(tables_named(db, "u").empty());
        }
    }
}

TEST(SqliteConTables, CreateTableOnAClosedConnectionIsRefusedWithAFlush) {
    test_db db;
    log_capture log;
    // Constructed but not opened, which is enough for the refusal; verbosity 0 does not silence
    // it.
    sqlite_con con(db.path(), log.stream, 0);
    EXPECT_FALSE(con.create_table("CREATE TABLE u (id)"));
    EXPECT_EQ(log.flushed(), "[sqlite_con] create_table ERROR: Database connection is closed!\n");
    EXPECT_EQ(log.text(), log.flushed());
}

TEST(SqliteConTables, CreateIndexQuotesItsNamesAndMayRunTwice) {
    test_db db("CREATE TABLE \"we\"\"ird\" (id INTEGER, v TEXT);");
    logged_con c(db.path(), 1);
    // The column list is used as SQL text, so one argument can name two columns, while the index
    // and table names are quoted as identifiers.
    EXPECT_TRUE(c.con.create_index("by\"v", "we\"ird", "v, id"));
    EXPECT_TRUE(c.con.create_index("by\"v", "we\"ird", "v, id"));
    EXPECT_EQ(c.con.last_result, SQLITE_DONE);
    const std::string line = "[sqlite_con] Created index 'by\"v' on table 'we\"ird'\n";
    EXPECT_EQ(c.log.text(), line + line);
    // The query joins the columns of a row with a bar. A single row shows that the second call
    // succeeded without making a second index.
    EXPECT_EQ(db.query("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index'"),
              std::vector<std::string>{"by\"v|we\"ird"});

    logged_con quiet(db.path(), 0);
    EXPECT_TRUE(quiet.con.create_index("by\"v", "we\"ird", "v, id"));
    EXPECT_EQ(quiet.log.text(), "");
}

TEST(SqliteConTables, FailedCreateIndexNamesIndexAndTable) {
    test_db db(filled_table);
    for (int verbose : {0, 1}) {
        SCOPED_TRACE(verbose);
        logged_con c(db.path(), verbose);
        // A missing column list is refused before SQLite is asked, so this marker must still be
        // there afterwards.
        c.con.last_result = 12345;
        EXPECT_FALSE(c.con.create_index("ix", "t", nullptr));
        EXPECT_EQ(c.con.last_result, 12345);
        EXPECT_EQ(c.log.text(), "[sqlite_con] create_index ERROR: no column list!\n");
        c.log.clear();

        // The prepare fails on the unknown column and the step on no statement.
        EXPECT_FALSE(c.con.create_index("ix", "t", "nosuch"));
        EXPECT_EQ(c.con.last_result, SQLITE_MISUSE);
        EXPECT_EQ(c.log.text(),
                  "[sqlite_con] create_index ERROR: SQLITE_MISUSE\t21\tLibrary used incorrectly!\n"
                  "[sqlite_con] Indexname 'ix' on table 't'.\n");
        c.log.clear();

        // At verbosity 1 close() logs lines of its own, so the log is cleared after it and not
        // before.
        c.con.close();
        c.log.clear();
        EXPECT_FALSE(c.con.create_index("ix", "t", "v"));
        EXPECT_EQ(c.log.text(),
                  "[sqlite_con] create_index ERROR: Database connection is closed!\n"
                  "[sqlite_con] Table: 't\tIndex: 'ix'\n");
    }
    EXPECT_TRUE(db.query("SELECT name FROM sqlite_master WHERE type = 'index'").empty());
}

TEST(SqliteConTables, DropTableDropsAndToleratesAMissingTable) {
    test_db db(filled_table);
    logged_con c(db.path(), 1);
    EXPECT_TRUE(c.con.drop_table("t"));
    EXPECT_TRUE(c.con.drop_table("t"));
    // SQLITE_OK here, where create_table and create_index leave SQLITE_DONE: code that tests
    // last_result has to know which call came before.
    EXPECT_EQ(c.con.last_result, SQLITE_OK);
    EXPECT_EQ(c.log.text(),
              "[sqlite_con] drop_table 't' success.\n"
              "[sqlite_con] drop_table 't' success.\n");
    EXPECT_TRUE(tables_named(db, "t").empty());
}

// SQLite refuses to drop its own schema table, which gives a failure that needs no lock or damaged
// file. At verbosity 0 the return value and last_result are the sole signs of it.
TEST(SqliteConTables, FailedDropTableSpeaksOnlyWhenVerbose) {
    const struct {
        int verbose;
        const char* lines;
    } cases[] = {
        {1, "[sqlite_con] drop_table 'sqlite_master' ERROR: SQLITE_ERROR\t1\t"
            "SQL error or missing database!\n"},
        {0, ""},
    };
    test_db db(filled_table);
    for (const auto& c : cases) {
        logged_con lc(db.path(), c.verbose);
        EXPECT_FALSE(lc.con.drop_table("sqlite_master"));
        EXPECT_EQ(lc.con.last_result, SQLITE_ERROR);
        EXPECT_EQ(lc.log.text(), c.lines);
    }
}

// The limits are those of a 32-bit int: 2147483647 is returned, 2147483648 is one too many and
// gives 0 with an error line. An empty table also gives 0, but without a line, so the log tells
// the two apart. The id column has no declared type, so 3.5 and '12abc' are stored as given.
TEST(SqliteConTables, GetMaxIdValReturnsTheLargestIntegerId) {
    const std::string not_an_int =
        "[sqlite_con] get_max_id_val ERROR on table 'v': value is not a 32-bit integer\n";
    const struct {
        const char* ids;
        int value;
        std::string lines;
    } cases[] = {
        {"", 0, ""},
        {"(3), (9), (4)", 9, ""},
        {"(-7)", -7, ""},
        {"(2147483647)", 2147483647, ""},
        {"(2147483648)", 0, not_an_int},
        {"(-2147483649)", 0, not_an_int},
        {"(3.5)", 0, not_an_int},
        {"('12abc')", 0, not_an_int},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids);
        test_db db("CREATE TABLE v (id);");
        // An empty list means an empty table; VALUES with nothing after it would be a syntax
        // error.
        if (*c.ids) db.exec(std::string("INSERT INTO v VALUES ") + c.ids);
        logged_con lc(db.path(), 0);
        EXPECT_EQ(lc.con.get_max_id_val("v"), c.value);
        // The query itself succeeded even where its value was refused, so last_result alone does
        // not reveal a bad id.
        EXPECT_EQ(lc.con.last_result, SQLITE_OK);
        EXPECT_EQ(lc.log.text(), c.lines);
    }
}

TEST(SqliteConTables, GetMaxIdValOfAMissingTableIsZeroWithAnErrorLine) {
    test_db db;
    for (int verbose : {0, 1}) {
        logged_con c(db.path(), verbose);
        // The quote in the name is doubled in the SQL but appears once in the log line.
        EXPECT_EQ(c.con.get_max_id_val("no\"such"), 0);
        EXPECT_EQ(c.con.last_result, SQLITE_ERROR);
        EXPECT_EQ(c.log.text(),
                  "[sqlite_con] get_max_id_val ERROR on table 'no\"such': "
                  "SQLITE_ERROR\t1\tSQL error or missing database\n");
    }
}

TEST(SqliteConTables, EachStatementIsBuiltFromAnEmptiedSqlStream) {
    test_db db(filled_table);
    logged_con c(db.path(), 0);
    // Text already in the stream would end up in front of the next statement and break it, so the
    // members must empty the stream before they write.
    c.con.sql_stream << "left over ";
    EXPECT_TRUE(c.con.drop_table("gone"));
    EXPECT_EQ(c.con.sql_stream.str(), "DROP TABLE IF EXISTS \"gone\";");
    EXPECT_EQ(c.con.get_max_id_val("t"), 3);
    // The DROP statement from the call before is gone too, and the text of the latest statement
    // stays readable after the call.
    EXPECT_EQ(c.con.sql_stream.str(), "SELECT COALESCE(MAX(id), 0) FROM \"t\";");
}

// These three calls do not ask whether the connection is open. They reach SQLite without a handle
// and get SQLITE_MISUSE, which they turn into their usual failure value and line.
TEST(SqliteConTables, MembersWithoutAStatusTestFailCleanlyAfterClose) {
    test_db db(filled_table);
    logged_con c(db.path(), 1);
    c.con.close();
    c.log.clear();
    const std::string misuse = "SQLITE_MISUSE\t21\tLibrary used incorrectly";
    EXPECT_EQ(c.con.get_count_value("SELECT 1"), -1);
    EXPECT_FALSE(c.con.drop_table("t"));
    EXPECT_EQ(c.con.get_max_id_val("t"), 0);
    EXPECT_EQ(c.con.last_result, SQLITE_MISUSE);
    // The blank line after the first message is where SQLite's own error text would stand; without
    // a connection there is none.
    EXPECT_EQ(c.log.text(), "[sqlite_con] get_count_value ERROR: " + misuse + "\n\nsql: 'SELECT 1'\n" +
                                "[sqlite_con] drop_table 't' ERROR: " + misuse + "!\n" +
                                "[sqlite_con] get_max_id_val ERROR on table 't': " + misuse + "\n");
    EXPECT_EQ(db.query("SELECT count(*) FROM t"), std::vector<std::string>{"3"});
}
