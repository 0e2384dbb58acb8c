/*
 * Exercises sqlite_stmt against real database files: its status moves between unprepared, prepared
 * and finalized, and the tests check which calls each status allows. Each test builds a fixture,
 * drives the statement, then compares its public fields, the text written to the log and, where
 * rows matter, the table contents read through a separate connection. Since that second connection
 * sees only committed data, a row it finds was really written. Tests that close the connection
 * clear the log afterwards, so that only the statement's own lines are compared.
 */
#include "logged_con.h"
#include "test_db.h"

#include "sqlite/sqlite_con.h"
#include "sqlite/sqlite_stmt.h"

#include <gtest/gtest.h>

#include <functional>

using sqlite::sqlite_con;
using sqlite::sqlite_stmt;

namespace {

// The columns of t have no declared type, so SQLite stores a bound value without converting it.
// The row 7 in u gives SELECT a row to return and makes a second insert of 7 break the UNIQUE
// constraint.
const char* const tables =
    "CREATE TABLE t (a, b, c);"
    "CREATE TABLE u (x INTEGER UNIQUE);"
    "INSERT INTO u VALUES (7);";

const char* const insert_t = "INSERT INTO t VALUES (?, ?, ?)";

// Statement handles the connection still holds, finalized or not by their owners.
int live_handles(sqlite3* db) {
    int count = 0;
    // Passing a null statement to sqlite3_next_stmt asks for the first one on the connection, and
    // a null result ends the walk. The connection must be open, because its handle is passed on
    // unchecked.
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) ++count;
    return count;
}

// A connection with a statement on it, over the test tables.
struct stmt_fixture {
    // The order of the members matters: the file must exist before lc opens its path, and st
    // refers to lc.con. Destruction runs in reverse, so the statement goes before its connection
    // and the directory is removed last.
    test_db db{tables};
    logged_con lc;
    sqlite_stmt st{lc.con};

    explicit stmt_fixture(int verbose = 1) : lc(db.path(), verbose) {}
    std::string log() const { return lc.log.text(); }
};

}  // namespace

TEST(SqliteStmt, ConstructionPreparesNothing) {
    stmt_fixture f;
    EXPECT_EQ(f.st.id_counter, 0u);
    EXPECT_EQ(f.st.stmt, nullptr);
    EXPECT_EQ(f.st.sql, "");
    EXPECT_EQ(f.st.stmt_status, sqlite_stmt::STMT_UNPREP);
    EXPECT_EQ(f.st.last_result, SQLITE_OK);
    EXPECT_EQ(live_handles(f.lc.con.db), 0);
}

TEST(SqliteStmt, StepRunsTheStatementAndKeepsTheBindings) {
    stmt_fixture f;
    ASSERT_TRUE(f.st.prepare(insert_t));
    EXPECT_EQ(f.st.stmt_status, sqlite_stmt::STMT_PREPARED);
    EXPECT_EQ(f.st.sql, insert_t);
    EXPECT_TRUE(f.st.bind_int(1, 1));
    EXPECT_TRUE(f.st.bind_text(2, "x"));
    EXPECT_TRUE(f.st.bind_double(3, 2.5));
    EXPECT_TRUE(f.st.step());
    // Nothing is bound between these two runs, so the second identical row shows that step resets
    // the statement and that the reset keeps the values.
    EXPECT_TRUE(f.st.step());
    // SQLite refuses a bind on a statement that has been stepped and not reset, so this also
    // depends on the reset inside step. Only position 1 changes; "x" and 2.5 carry over into the
    // third row.
    EXPECT_TRUE(f.st.bind_int(1, 2));
    EXPECT_TRUE(f.st.step());
    // A completed run ends with SQLITE_OK here, not with the SQLITE_DONE that sqlite3_step
    // returns.
    EXPECT_EQ(f.st.last_result, SQLITE_OK);
    EXPECT_EQ(f.log(), "");
    EXPECT_EQ(f.db.query("SELECT * FROM t"),
              (std::vector<std::string>{"1|x|2.5", "1|x|2.5", "2|x|2.5"}));
}

TEST(SqliteStmt, BindsReachTheDatabaseUnchanged) {
    char changing[] = "before";
    const char embedded_nul[] = "ab\0cd";
    const struct {
        const char* name;
        std::function<bool(sqlite_stmt&)> bind;
        const char* stored;
    } cases[] = {
        {"int beyond 31 bits", [](sqlite_stmt& s) { return s.bind_int(1, 4294967295LL); },
         "4294967295|integer"},
        {"int beyond 32 bits", [](sqlite_stmt& s) { return s.bind_int(1, 1LL << 40); },
         "1099511627776|integer"},
        {"negative int", [](sqlite_stmt& s) { return s.bind_int(1, -3); }, "-3|integer"},
        {"double", [](sqlite_stmt& s) { return s.bind_double(1, -0.125); }, "-0.125|real"},
        {"text up to its NUL", [&](sqlite_stmt& s) { return s.bind_text(1, embedded_nul); },
         "ab|text"},
        {"text copied at the bind",
         [&](sqlite_stmt& s) {
             // The buffer is changed after the bind but before the step that stores it. Reading
             // back "before" instead of "Xefore" means the text was copied during the bind, so
             // callers may reuse their buffer at once.
             const bool bound = s.bind_text(1, changing);
             changing[0] = 'X';
             return bound;
         },
         "before|text"},
        {"null text", [](sqlite_stmt& s) { return s.bind_text(1, nullptr); }, "NULL|null"},
        {"null", [](sqlite_stmt& s) { return s.bind_null(1); }, "NULL|null"},
    };
    stmt_fixture f;
    ASSERT_TRUE(f.st.prepare("INSERT INTO t (a) VALUES (?)"));
    // One statement serves all cases, so each bind relies on the previous step having reset it.
    // The DELETE runs on another connection and leaves exactly one row to compare per case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.db.exec("DELETE FROM t");
        EXPECT_TRUE(c.bind(f.st));
        EXPECT_EQ(f.st.last_result, SQLITE_OK);
        ASSERT_TRUE(f.st.step());
        EXPECT_EQ(f.db.query("SELECT a, typeof(a) FROM t"), std::vector<std::string>{c.stored});
    }
    EXPECT_EQ(f.log(), "");
}

TEST(SqliteStmt, RefusedAndFailedBindsWriteTheirLines) {
    const struct {
        const char* name;
        std::function<bool(sqlite_stmt&, int)> bind;
        // The wording after the prefix is not uniform: bind_text names the status, while the other
        // three write a sentence.
        const char* refusal;
    } binds[] = {
        {"bind_int", [](sqlite_stmt& s, int pos) { return s.bind_int(pos, 1); },
         "Statement is FINALIZED!"},
        {"bind_text", [](sqlite_stmt& s, int pos) { return s.bind_text(pos, "x"); },
         "stmt_status=STMT_FINALIZED!"},
        {"bind_double", [](sqlite_stmt& s, int pos) { return s.bind_double(pos, 1.5); },
         "Statement is FINALIZED!"},
        {"bind_null", [](sqlite_stmt& s, int pos) { return s.bind_null(pos); },
         "Statement is FINALIZED!"},
    };
    // The statement ignores the connection's verbosity.
    for (int verbose : {0, 1}) {
        for (const auto& b : binds) {
            SCOPED_TRACE(testing::Message() << b.name << ", verbose " << verbose);
            const std::string prefix = std::string("[sqlite_stmt] ") + b.name + " ERROR: ";
            stmt_fixture f(verbose);

            // Not refused: SQLite itself reports the missing handle.
            EXPECT_FALSE(b.bind(f.st, 1));
            EXPECT_EQ(f.st.last_result, SQLITE_MISUSE);
            EXPECT_EQ(f.log(), prefix + "SQLITE_MISUSE\t21\tLibrary used incorrectly\n");
            f.lc.log.clear();

            ASSERT_TRUE(f.st.prepare(insert_t));
            // insert_t has three parameters, so position 4 is the first one out of range.
            EXPECT_FALSE(b.bind(f.st, 4));
            EXPECT_EQ(f.st.last_result, SQLITE_RANGE);
            EXPECT_EQ(f.log(),
                      prefix + "SQLITE_RANGE\t25\t2nd parameter to sqlite3_bind out of range\n");
            f.lc.log.clear();

            ASSERT_TRUE(f.st.finalize());
            // A marker value tells a refusal from a failure: a refused bind returns before it
            // stores any result, so 12345 survives, whereas the two failures above overwrote it
            // with SQLite's code.
            f.st.last_result = 12345;
            EXPECT_FALSE(b.bind(f.st, 1));
            EXPECT_EQ(f.st.last_result, 12345);
            EXPECT_EQ(f.log(), prefix + b.refusal + "\n");
            f.lc.log.clear();

            f.lc.con.close();
            f.lc.log.clear();
            // The statement is still finalized, yet no refusal line appears this time. The closed
            // connection is therefore noticed first, and that case is silent.
            EXPECT_FALSE(b.bind(f.st, 1));
            EXPECT_EQ(f.st.last_result, 12345);
            EXPECT_EQ(f.log(), "");
        }
    }
}

TEST(SqliteStmt, StepAcceptsOnlyACompletedRun) {
    // Only SQLITE_DONE counts as success. The SELECT finds the row 7, so its first step yields
    // SQLITE_ROW (100), which is reported as an error just like the constraint violation.
    const struct {
        const char* name;
        const char* sql;  // null: left unprepared
        int code;
        const char* line;
    } cases[] = {
        {"a row", "SELECT x FROM u", SQLITE_ROW,
         "[sqlite_stmt] step error: SQLITE_ROW\t100\tsqlite3_step() has another row ready\n"},
        {"a constraint", "INSERT INTO u VALUES (7)", SQLITE_CONSTRAINT,
         "[sqlite_stmt] step error: SQLITE_CONSTRAINT\t19\tAbort due to constraint violation\n"},
        {"no statement in the text", "", SQLITE_MISUSE,
         "[sqlite_stmt] step error: SQLITE_MISUSE\t21\tLibrary used incorrectly\n"},
        {"unprepared", nullptr, SQLITE_OK,
         "[sqlite_stmt] step NOT EXECUTED because stmt_status!=STMT_PREPARED!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stmt_fixture f(0);
        if (c.sql) {
            // Preparing a text without a statement succeeds and sets the status to prepared, but
            // leaves a null handle. The step then goes through to SQLite, which answers
            // SQLITE_MISUSE.
            ASSERT_TRUE(f.st.prepare(c.sql));
        }
        EXPECT_FALSE(f.st.step());
        EXPECT_EQ(f.st.last_result, c.code);
        EXPECT_EQ(f.log(), c.line);
        // A failed step does not change the status, so the statement still counts as prepared
        // afterwards. The unprepared case never reaches SQLite, which is why its last_result stays
        // SQLITE_OK.
        EXPECT_EQ(f.st.stmt_status, c.sql ? sqlite_stmt::STMT_PREPARED : sqlite_stmt::STMT_UNPREP);
    }
}

TEST(SqliteStmt, StepThatYieldsARowLeavesTheStatementUnreset) {
    stmt_fixture f;
    ASSERT_TRUE(f.st.prepare("SELECT x FROM u"));
    EXPECT_FALSE(f.st.step());
    // Busy means stepped at least once, but neither run to completion nor reset. The reset inside
    // step thus follows a completed run only, and a caller who gets a row has to deal with the
    // open statement.
    EXPECT_TRUE(sqlite3_stmt_busy(f.st.stmt));
}

TEST(SqliteStmt, NothingRunsWhileTheConnectionIsClosed) {
    stmt_fixture f;
    ASSERT_TRUE(f.st.prepare(insert_t));
    f.lc.con.close();
    f.lc.log.clear();
    EXPECT_FALSE(f.st.step());
    EXPECT_FALSE(f.st.prepare("INSERT INTO u VALUES (1)"));
    // The refused prepare returns before it touches the text or the status. The status still says
    // prepared although the connection is closed, so it cannot tell on its own whether a statement
    // may run.
    EXPECT_EQ(f.st.sql, insert_t);
    EXPECT_EQ(f.st.stmt_status, sqlite_stmt::STMT_PREPARED);
    EXPECT_EQ(f.log(), "");
    EXPECT_TRUE(f.db.query("SELECT * FROM t").empty());
}

TEST(SqliteStmt, StepWithValuesRunsOncePerValueAndKeepsTheOtherBindings) {
    stmt_fixture f;
    ASSERT_TRUE(f.st.prepare(insert_t));
    ASSERT_TRUE(f.st.bind_text(1, "k"));
    // Each value is bound to position 2 and stepped in turn. Position 1 keeps "k", position 3 was
    // never bound and so stores NULL, and 4294967296, which is 2 to the power 32, shows that
    // values are not cut to 32 bits.
    EXPECT_TRUE(f.st.step(2, {1, 2, 4294967296UL}));
    EXPECT_EQ(f.db.query("SELECT a, b, c FROM t"),
              (std::vector<std::string>{"k|1|NULL", "k|2|NULL", "k|4294967296|NULL"}));

    f.st.last_result = 12345;
    // An empty list is a success that runs nothing: the marker stays in last_result and the table
    // keeps its three rows.
    EXPECT_TRUE(f.st.step(2, {}));
    EXPECT_EQ(f.st.last_result, 12345);
    EXPECT_EQ(f.db.query("SELECT count(*) FROM t"), std::vector<std::string>{"3"});
    EXPECT_EQ(f.log(), "");
}

TEST(SqliteStmt, StepWithValuesStopsAtTheFirstFailure) {
    // In the step case 5 is inserted, 7 collides at index 1 and 9 is never tried; the row 5 stays,
    // as earlier runs are not rolled back. In the bind case the SQL has no position 2, so index 0
    // fails before anything runs and only the original 7 remains.
    const struct {
        const char* name;
        unsigned position;
        std::vector<unsigned long> values;
        std::vector<std::string> rows;
        const char* line;
    } cases[] = {
        {"step", 1, {5, 7, 9}, {"5", "7"},
         "[sqlite_stmt] step(vector) step ERROR i=1 and v[i]=7: "
         "SQLITE_CONSTRAINT\t19\tAbort due to constraint violation\n"},
        {"bind", 2, {5, 6}, {"7"},
         "[sqlite_stmt] step(vector) bind ERROR i=0 and v[i]=5: "
         "SQLITE_RANGE\t25\t2nd parameter to sqlite3_bind out of range\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stmt_fixture f(0);
        ASSERT_TRUE(f.st.prepare("INSERT INTO u VALUES (?)"));
        EXPECT_FALSE(f.st.step(c.position, c.values));
        EXPECT_EQ(f.log(), c.line);
        EXPECT_EQ(f.db.query("SELECT x FROM u ORDER BY x"), c.rows);
    }
}

TEST(SqliteStmt, StepWithValuesNeedsAPreparedHandle) {
    const char* const line =
        "[sqlite_stmt] step(vector) ERROR: stmt==0 or stmt_status!=STMT_PREPARED!\n";
    stmt_fixture unprepared;
    EXPECT_FALSE(unprepared.st.step(1, {1}));
    EXPECT_EQ(unprepared.log(), line);

    stmt_fixture empty;
    // The status is prepared here but the handle is null, which is the other half of the condition
    // in the message. Unlike the plain step, this overload checks the handle itself instead of
    // leaving it to SQLite.
    ASSERT_TRUE(empty.st.prepare(""));
    EXPECT_FALSE(empty.st.step(1, {1}));
    EXPECT_EQ(empty.log(), line);
}

TEST(SqliteStmt, FailedPrepareFinalizesForGood) {
    stmt_fixture f(0);
    EXPECT_FALSE(f.st.prepare("INSERT INTO nosuch VALUES (1)"));
    EXPECT_EQ(f.st.stmt_status, sqlite_stmt::STMT_FINALIZED);
    EXPECT_EQ(f.st.stmt, nullptr);
    EXPECT_EQ(f.st.sql, "INSERT INTO nosuch VALUES (1)");
    // The code of the finalize that follows the failed prepare.
    EXPECT_EQ(f.st.last_result, SQLITE_OK);
    EXPECT_EQ(f.log(),
              "[sqlite_stmt] prepare error: SQLITE_ERROR\t1\tSQL error or missing database\n"
              "sql: INSERT INTO nosuch VALUES (1)\n");
    f.lc.log.clear();

    // This text is valid, so the refusal comes from the finalized status alone. The sql field
    // keeps the text that failed, not the one refused.
    EXPECT_FALSE(f.st.prepare(insert_t));
    EXPECT_EQ(f.st.stmt_status, sqlite_stmt::STMT_FINALIZED);
    EXPECT_EQ(f.st.sql, "INSERT INTO nosuch VALUES (1)");
    EXPECT_EQ(f.log(), "[sqlite_stmt] prepare error: stmt_status=STMT_FINALIZED!\n");
}

TEST(SqliteStmt, PrepareAgainReplacesTheHandle) {
    stmt_fixture f;
    ASSERT_TRUE(f.st.prepare("INSERT INTO u VALUES (1)"));
    // The first handle is released without having run, so 1 is never inserted. Leaving it behind
    // would make the count below 2.
    ASSERT_TRUE(f.st.prepare("INSERT INTO u VALUES (2); INSERT INTO u VALUES (3)"));
    EXPECT_EQ(live_handles(f.lc.con.db), 1);
    EXPECT_TRUE(f.st.step());
    // Only the first statement of the text is prepared.
    EXPECT_EQ(f.db.query("SELECT x FROM u ORDER BY x"), (std::vector<std::string>{"2", "7"}));
}

TEST(SqliteStmt, FinalizeReleasesTheHandleOnce) {
    stmt_fixture f;
    // Finalizing before any prepare succeeds but leaves the status unprepared, so the prepare that
    // follows is still allowed. After a real finalize it would be refused.
    EXPECT_TRUE(f.st.finalize());
    EXPECT_EQ(f.st.stmt_status, sqlite_stmt::STMT_UNPREP);

    ASSERT_TRUE(f.st.prepare(insert_t));
    EXPECT_TRUE(f.st.finalize());
    EXPECT_EQ(f.st.stmt_status, sqlite_stmt::STMT_FINALIZED);
    EXPECT_EQ(f.st.stmt, nullptr);
    EXPECT_EQ(live_handles(f.lc.con.db), 0);

    f.st.last_result = 12345;
    // With the handle already released, this call reports success without storing a new result, so
    // the marker survives.
    EXPECT_TRUE(f.st.finalize());
    EXPECT_EQ(f.st.last_result, 12345);
    EXPECT_EQ(f.log(), "");
}

TEST(SqliteStmt, FinalizeAfterAFailedStepReportsButStillReleases) {
    stmt_fixture f;
    ASSERT_TRUE(f.st.prepare("INSERT INTO u VALUES (7)"));
    ASSERT_FALSE(f.st.step());
    f.lc.log.clear();
    // sqlite3_finalize returns the error of the last run again if the statement was not reset
    // since. A false result therefore does not mean the handle leaked: it is gone and the status
    // is finalized.
    EXPECT_FALSE(f.st.finalize());
    EXPECT_EQ(f.st.last_result, SQLITE_CONSTRAINT);
    EXPECT_EQ(f.st.stmt_status, sqlite_stmt::STMT_FINALIZED);
    EXPECT_EQ(f.st.stmt, nullptr);
    EXPECT_EQ(live_handles(f.lc.con.db), 0);
    EXPECT_EQ(f.log(),
              "[sqlite_stmt] Finalize ERROR: SQLITE_CONSTRAINT\t19\tAbort due to constraint violation\n");
}

TEST(SqliteStmt, CopyPreparesAHandleOfItsOwnUnlessTheOtherIsUnprepared) {
    const struct {
        const char* name;
        std::function<void(sqlite_stmt&)> make;
        int status;
        const char* sql;
    } cases[] = {
        {"unprepared", [](sqlite_stmt&) {}, sqlite_stmt::STMT_UNPREP, ""},
        {"prepared", [](sqlite_stmt& s) { s.prepare(insert_t); }, sqlite_stmt::STMT_PREPARED,
         insert_t},
        {"finalized",
         [](sqlite_stmt& s) {
             // A finalized source still has its text, and the copy is prepared from it. Copying
             // thus yields a usable statement where assignment, tested further down, passes the
             // finalized status on.
             s.prepare(insert_t);
             s.finalize();
         },
         sqlite_stmt::STMT_PREPARED, insert_t},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stmt_fixture f;
        c.make(f.st);
        f.st.id_counter = 5;
        sqlite_stmt copy(f.st);
        EXPECT_EQ(&copy.con, &f.lc.con);
        EXPECT_EQ(copy.stmt_status, c.status);
        EXPECT_EQ(copy.sql, c.sql);
        // The counter starts afresh in a copy, although the source was set to 5.
        EXPECT_EQ(copy.id_counter, 0u);
        EXPECT_EQ(copy.stmt == nullptr, c.status == sqlite_stmt::STMT_UNPREP);
        if (copy.stmt) {
            EXPECT_NE(copy.stmt, f.st.stmt);
            // No values were bound to the copy, so this run inserts a row of NULLs; it shows that
            // the new handle works.
            EXPECT_TRUE(copy.step());
        }
        EXPECT_EQ(f.log(), "");
    }
}

TEST(SqliteStmt, CopyOnAClosedConnectionIsFinalized) {
    stmt_fixture f;
    ASSERT_TRUE(f.st.prepare(insert_t));
    f.lc.con.close();
    f.lc.log.clear();
    // The source still has the status prepared, but a handle cannot be made without an open
    // connection. The copy ends up finalized instead of unprepared, so it refuses a later prepare.
    sqlite_stmt copy(f.st);
    EXPECT_EQ(copy.stmt_status, sqlite_stmt::STMT_FINALIZED);
    EXPECT_EQ(copy.stmt, nullptr);
    EXPECT_EQ(copy.sql, "");
    EXPECT_EQ(f.log(), "[sqlite_stmt] copy_constructor error: connection is not open!\n");
}

TEST(SqliteStmt, AssignmentPreparesOnlyFromAPreparedStatement) {
    const struct {
        const char* name;
        std::function<void(sqlite_stmt&)> make;
        int status;
    } cases[] = {
        {"unprepared", [](sqlite_stmt&) {}, sqlite_stmt::STMT_UNPREP},
        {"prepared", [](sqlite_stmt& s) { s.prepare(insert_t); }, sqlite_stmt::STMT_PREPARED},
        {"finalized",
         [](sqlite_stmt& s) {
             s.prepare(insert_t);
             s.finalize();
         },
         sqlite_stmt::STMT_FINALIZED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stmt_fixture f;
        sqlite_stmt source(f.lc.con);
        c.make(source);
        // The target starts with a live handle of its own, so every case also checks that
        // assignment releases it.
        ASSERT_TRUE(f.st.prepare("INSERT INTO u VALUES (1)"));
        f.st.id_counter = 5;
        f.st = source;
        EXPECT_EQ(f.st.stmt_status, c.status);
        EXPECT_EQ(f.st.sql, source.sql);
        // Assignment leaves the target's counter alone, whereas a copy starts at 0.
        EXPECT_EQ(f.st.id_counter, 5u);
        EXPECT_EQ(f.st.stmt == nullptr, c.status != sqlite_stmt::STMT_PREPARED);
        // The handle it had before is gone; the new one is its own.
        EXPECT_EQ(live_handles(f.lc.con.db), (source.stmt ? 1 : 0) + (f.st.stmt ? 1 : 0));
        if (f.st.stmt) {
            EXPECT_NE(f.st.stmt, source.stmt);
        }
        EXPECT_EQ(f.log(), "");
    }
}

TEST(SqliteStmt, SelfAssignmentChangesNothing) {
    stmt_fixture f;
    ASSERT_TRUE(f.st.prepare(insert_t));
    sqlite3_stmt* const handle = f.st.stmt;
    sqlite_stmt& same = f.st;
    // Both operands are the same object. Without a check for that, the assignment would release
    // the handle and prepare another; the unchanged pointer shows that it does neither.
    f.st = same;
    EXPECT_EQ(f.st.stmt, handle);
    EXPECT_EQ(f.st.stmt_status, sqlite_stmt::STMT_PREPARED);
    EXPECT_TRUE(f.st.step());
}

TEST(SqliteStmt, AssignmentCarriesTheLastResultToItsOwnConnection) {
    stmt_fixture f;
    logged_con other(f.db.path(), 0);
    sqlite_stmt source(other.con);
    ASSERT_TRUE(source.prepare(insert_t));
    // Set by hand on the source's connection, so that the value found on the target's connection
    // can only have come from the assignment.
    other.con.last_result = SQLITE_CONSTRAINT;
    f.st = source;
    EXPECT_EQ(&f.st.con, &f.lc.con);
    EXPECT_EQ(f.lc.con.last_result, SQLITE_CONSTRAINT);
    // The new handle is on the target's connection, not on the source's, because con still refers
    // to the connection the target was built with.
    EXPECT_EQ(live_handles(f.lc.con.db), 1);
    EXPECT_TRUE(f.st.step());
}

TEST(SqliteStmt, AssignmentOnAClosedConnectionIsFinalized) {
    stmt_fixture f;
    sqlite_stmt source(f.lc.con);
    ASSERT_TRUE(source.prepare(insert_t));
    ASSERT_TRUE(f.st.prepare(insert_t));
    f.lc.con.close();
    f.lc.log.clear();
    f.st = source;
    EXPECT_EQ(f.st.stmt_status, sqlite_stmt::STMT_FINALIZED);
    EXPECT_EQ(f.st.stmt, nullptr);
    EXPECT_EQ(f.log(), "[sqlite_stmt] operator=: sqlite connection is not open!\n");
}

TEST(SqliteStmt, CopyAndAssignmentReportATextThatNoLongerPrepares) {
    stmt_fixture f(0);
    sqlite_stmt source(f.lc.con);
    ASSERT_TRUE(source.prepare("INSERT INTO u VALUES (1)"));
    // The source was prepared but never stepped, so it does not block the drop. It keeps its text,
    // which can no longer be prepared because the table is gone.
    ASSERT_TRUE(f.lc.con.drop_table("u"));
    const std::string failed =
        "SQLITE_ERROR\t1\tSQL error or missing database\n"
        "sql: INSERT INTO u VALUES (1)\n";

    sqlite_stmt copy(source);
    EXPECT_EQ(copy.stmt_status, sqlite_stmt::STMT_FINALIZED);
    EXPECT_EQ(copy.stmt, nullptr);
    EXPECT_EQ(f.log(), "[sqlite_stmt] copy_constructor prepare error: " + failed);
    f.lc.log.clear();

    f.st = source;
    EXPECT_EQ(f.st.stmt_status, sqlite_stmt::STMT_FINALIZED);
    EXPECT_EQ(f.st.stmt, nullptr);
    EXPECT_EQ(f.log(), "[sqlite_stmt] operator= prepare error: " + failed);
}
