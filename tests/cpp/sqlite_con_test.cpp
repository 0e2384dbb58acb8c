/*
 * Follows a connection from construction to destruction against real SQLite files: opening,
 * transactions, callbacks, waiting for locks, stopping long statements, and what the file holds
 * afterwards. Much of it turns on two states that can part ways: the connection's com_status and
 * the transaction SQLite really has open. Plain SQL sent through exec_callback changes the second
 * without the first. Where last_result is preset to a value SQLite does not return, finding it
 * unchanged proves that nothing was sent. The lock tests hold a lock through a second connection,
 * in some released by another thread that must be joined before the test ends.
 */
#include "logged_con.h"
#include "test_db.h"

#include "sqlite/sqlite_con.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

using sqlite::sqlite_con;

namespace {

// Rows inserted with v alone are numbered by SQLite from 1, which the expected "1|a" and "2|b"
// rely on.
const char* const numbers_table = "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT);";

// Expects data to point at an int, which it raises by one for the row; returning 0 asks SQLite for
// the next.
int count_rows(void* data, int, char**, char**) {
    ++*static_cast<int*>(data);
    return 0;
}

// A non-zero return makes sqlite3_exec give up with SQLITE_ABORT, so this needs a query with at
// least one row to have an effect.
int stop_at_first_row(void*, int, char**, char**) { return 1; }

// Sets an environment variable for the life of the object, then restores it.
class env_override {
public:
    env_override(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string at once, because the setenv below may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    // A variable that was not set before is removed again rather than left empty, since programs
    // can tell the two apart.
    ~env_override() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Just the pointer is kept, so the name must outlive the object; the string literal used below
    // does.
    const char* name_;
    // Without a value the variable was unset; with an empty string it was set to nothing.
    std::optional<std::string> old_;
};

}  // namespace

TEST(SqliteResult, EveryCodeHasItsMessageAndAllOthersTheFallback) {
    // The known codes are 0 to 26, 100 and 101, so 27, 99 and 102 probe the edges of both ranges.
    // SQLITE_BUSY_SNAPSHOT is an extended code with 5 in its low byte; it gets the fallback, not
    // the message for 5, so extended codes are not reduced first.
    const struct {
        unsigned int code;
        const char* message;
    } cases[] = {
        {0, "SQLITE_OK\t0\tSuccessful result"},
        {1, "SQLITE_ERROR\t1\tSQL error or missing database"},
        {2, "SQLITE_INTERNAL\t2\tInternal logic error in SQLite"},
        {3, "SQLITE_PERM\t3\tAccess permission denied"},
        {4, "SQLITE_ABORT\t4\tCallback routine requested an abort"},
        {5, "SQLITE_BUSY\t5\tThe database file is locked"},
        {6, "SQLITE_LOCKED\t6\tA table in the database is locked"},
        {7, "SQLITE_NOMEM\t7\tA malloc() failed"},
        {8, "SQLITE_READONLY\t8\tAttempt to write a readonly database"},
        {9, "SQLITE_INTERRUPT\t9\tOperation terminated by sqlite3_interrupt()"},
        {10, "SQLITE_IOERR\t10\tSome kind of disk I/O error occurred"},
        {11, "SQLITE_CORRUPT\t11\tThe database disk image is malformed"},
        {12, "SQLITE_NOTFOUND\t12\tNOT USED. Table or record not found"},
        {13, "SQLITE_FULL\t13\tInsertion failed because database is full"},
        {14, "SQLITE_CANTOPEN\t14\tUnable to open the database file"},
        {15, "SQLITE_PROTOCOL\t15\tDatabase lock protocol error"},
        {16, "SQLITE_EMPTY\t16\tDatabase is empty"},
        {17, "SQLITE_SCHEMA\t17\tThe database schema changed"},
        {18, "SQLITE_TOOBIG\t18\tString or BLOB exceeds size limit"},
        {19, "SQLITE_CONSTRAINT\t19\tAbort due to constraint violation"},
        {20, "SQLITE_MISMATCH\t20\tData type mismatch"},
        {21, "SQLITE_MISUSE\t21\tLibrary used incorrectly"},
        {22, "SQLITE_NOLFS\t22\tUses OS features not supported on host"},
        {23, "SQLITE_AUTH\t23\tAuthorization denied"},
        {24, "SQLITE_FORMAT\t24\tAuxiliary database format error"},
        {25, "SQLITE_RANGE\t25\t2nd parameter to sqlite3_bind out of range"},
        {26, "SQLITE_NOTADB\t26\tFile opened that is not a database file"},
        {100, "SQLITE_ROW\t100\tsqlite3_step() has another row ready"},
        {101, "SQLITE_DONE\t101\tsqlite3_step() has finished executing"},
        {27, "Undefined sqlite3 message"},
        {99, "Undefined sqlite3 message"},
        {102, "Undefined sqlite3 message"},
        {SQLITE_BUSY_SNAPSHOT, "Undefined sqlite3 message"},
        {static_cast<unsigned int>(-1), "Undefined sqlite3 message"},
    };
    std::ostringstream log;
    // The connection is not opened; translating a code needs no database, and the name given here
    // is no file on disk.
    sqlite_con con("unused.sqlite", log, 1);
    for (const auto& c : cases) {
        EXPECT_EQ(con.sqlite_result(c.code), c.message) << "code " << c.code;
    }
}

TEST(SqliteResult, LogResultWritesPrefixMessageAndEnd) {
    std::ostringstream log;
    sqlite_con con("unused.sqlite", log, 0);
    // Without a third argument the line ends in a newline; the next call replaces that ending with
    // its own, exclamation mark included.
    con.log_result("[x] one: ", SQLITE_BUSY);
    con.log_result("[x] two: ", -1, "!\n");
    EXPECT_EQ(log.str(),
              "[x] one: SQLITE_BUSY\t5\tThe database file is locked\n"
              "[x] two: Undefined sqlite3 message!\n");
}

TEST(SqliteConLifecycle, RunWritesItsLinesOnlyWhenVerbose) {
    const std::string verbose_lines =
        "[sqlite_con] Connection opened.\n"
        "[sqlite_con] Begin Database transaction.\n"
        "[sqlite_con] Database transaction committed.\n"
        "[sqlite_con] Synchronous status: 2.\n"
        "[sqlite_con] Journal mode: DELETE\n"
        "[sqlite_con] Database connection closed.\n"
        "[sqlite_con] Destructed.\n";
    // The level 7 gives the same lines as 1, so verbose acts as a switch and not as a scale.
    const struct {
        int verbose;
        std::string lines;
    } cases[] = {{1, verbose_lines}, {7, verbose_lines}, {0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verbose);
        test_db db(numbers_table);
        log_capture log;
        {
            // The inner block ends the connection before the log is read, so the destructor's line
            // is included. The log is declared outside because the connection writes to it until
            // the very end.
            sqlite_con con(db.path(), log.stream, c.verbose);
            EXPECT_TRUE(con.open());
            EXPECT_TRUE(con.begin());
            EXPECT_TRUE(con.exec_callback("INSERT INTO t(v) VALUES ('a'), ('b');", nullptr,
                                          nullptr));
            EXPECT_TRUE(con.commit());
            EXPECT_TRUE(con.close());
        }
        EXPECT_EQ(log.text(), c.lines);
        EXPECT_EQ(log.flushed(), "");
        EXPECT_EQ(db.query("SELECT id, v FROM t"), (std::vector<std::string>{"1|a", "2|b"}));
    }
}

TEST(SqliteConLifecycle, ConstructionTouchesNoFileAndOpenCreatesIt) {
    test_db db;
    std::ostringstream log;
    sqlite_con con(db.path(), log, 1);
    EXPECT_EQ(con.db, nullptr);
    EXPECT_EQ(con.con_status, sqlite_con::CON_CLOSED);
    // COM_COMMITTED is also the starting state: it means that no transaction begun through begin()
    // is pending.
    EXPECT_EQ(con.com_status, sqlite_con::COM_COMMITTED);
    EXPECT_FALSE(std::filesystem::exists(db.path()));
    EXPECT_EQ(log.str(), "");

    ASSERT_TRUE(con.open());
    EXPECT_NE(con.db, nullptr);
    EXPECT_EQ(con.con_status, sqlite_con::CON_OPEN);
    EXPECT_EQ(con.last_result, SQLITE_OK);
    EXPECT_TRUE(std::filesystem::exists(db.path()));
}

TEST(SqliteConLifecycle, SecondOpenKeepsTheHandleInUse) {
    test_db db;
    logged_con c(db.path(), 1);
    // Opening again must not replace the handle, or the first one would be lost without being
    // closed.
    sqlite3* const first = c.con.db;
    EXPECT_TRUE(c.con.open());
    EXPECT_EQ(c.con.db, first);
    EXPECT_EQ(c.log.text(), "");
}

TEST(SqliteConLifecycle, FailedOpenLeavesNoHandleAndSpeaksOnlyWhenVerbose) {
    const struct {
        int verbose;
        const char* lines;
    } cases[] = {{1, "[sqlite_con]: Database connection could not be opened!\n"}, {0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verbose);
        test_db db;
        std::ostringstream log;
        // SQLite creates a missing file but not missing directories, so this path cannot be
        // opened.
        sqlite_con con(db.dir() + "/no/such/dir/test.sqlite", log, c.verbose);
        EXPECT_FALSE(con.open());
        // sqlite3_open usually hands back a handle even when it fails; db must be null all the
        // same, so that later code does not take it for a usable one.
        EXPECT_EQ(con.db, nullptr);
        EXPECT_EQ(con.con_status, sqlite_con::CON_CLOSED);
        EXPECT_EQ(con.last_result, SQLITE_CANTOPEN);
        EXPECT_EQ(log.str(), c.lines);
    }
}

TEST(SqliteConLifecycle, UninstalledLocaleFallsBackToClassic) {
    std::ostringstream log;
    // Set before the constructor runs, because that is where the log stream gets its locale. A
    // std::locale built from a name that is not installed throws, so the test also shows that no
    // exception gets out.
    env_override locale("LC_ALL", "xx_NOWHERE.UTF-8");
    sqlite_con con("unused.sqlite", log, 0);
    EXPECT_EQ(log.getloc(), std::locale::classic());
}

TEST(SqliteConLifecycle, BeginAndCommitSendNothingOutOfTurn) {
    test_db db(numbers_table);
    logged_con c(db.path(), 1);
    const int unseen = 12345;
    c.con.last_result = unseen;
    // With no transaction pending, commit() returns true without asking SQLite, where a real
    // COMMIT would be an error. A true result therefore does not prove that something was written.
    EXPECT_TRUE(c.con.commit());
    EXPECT_EQ(c.con.last_result, unseen);

    ASSERT_TRUE(c.con.begin());
    c.con.last_result = unseen;
    // A second BEGIN, had it been sent, would fail inside the open transaction.
    EXPECT_TRUE(c.con.begin());
    EXPECT_EQ(c.con.last_result, unseen);
    EXPECT_EQ(c.con.com_status, sqlite_con::COM_BEGIN);

    ASSERT_TRUE(c.con.commit());
    c.con.last_result = unseen;
    EXPECT_TRUE(c.con.commit());
    EXPECT_EQ(c.con.last_result, unseen);
    EXPECT_EQ(c.log.text(),
              "[sqlite_con] Begin Database transaction.\n"
              "[sqlite_con] Database transaction committed.\n");
}

TEST(SqliteConLifecycle, FailedBeginAndCommitAreReportedAndKeepTheStatus) {
    // In both rows com_status and SQLite disagree. In the first, com_status says no transaction
    // while a plain BEGIN has opened one; in the second, begin() has run but a plain COMMIT has
    // already ended it. The call must then fail and leave com_status as it was.
    const struct {
        const char* name;
        bool begun;
        // Puts the database out of step with com_status behind the connection's back.
        const char* behind_its_back;
        bool (sqlite_con::*call)();
        const char* line;
        int status_after;
    } cases[] = {
        {"begin inside a transaction", false, "BEGIN", &sqlite_con::begin,
         "[sqlite_con] begin ERROR: SQLITE_ERROR\t1\tSQL error or missing database\n",
         sqlite_con::COM_COMMITTED},
        {"commit without a transaction", true, "COMMIT", &sqlite_con::commit,
         "[sqlite_con] commit ERROR: SQLITE_ERROR\t1\tSQL error or missing database\n",
         sqlite_con::COM_BEGIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_db db(numbers_table);
        logged_con lc(db.path(), 0);
        if (c.begun) {
            ASSERT_TRUE(lc.con.begin());
        }
        // Sent as plain SQL on purpose: exec_callback does not look for BEGIN or COMMIT, so
        // com_status does not follow.
        ASSERT_TRUE(lc.con.exec_callback(c.behind_its_back, nullptr, nullptr));
        EXPECT_FALSE((lc.con.*c.call)());
        EXPECT_EQ(lc.con.last_result, SQLITE_ERROR);
        EXPECT_EQ(lc.con.com_status, c.status_after);
        EXPECT_EQ(lc.log.text(), c.line);
    }
}

// An explicit close() discards work that was not committed, whereas the destructor commits it, as
// a later test shows. Calling close() before the object goes away therefore changes what ends up
// in the file.
TEST(SqliteConLifecycle, CloseRollsBackAnOpenTransaction) {
    test_db db(numbers_table);
    logged_con c(db.path(), 0);
    ASSERT_TRUE(c.con.begin());
    ASSERT_TRUE(c.con.exec_callback("INSERT INTO t(v) VALUES ('lost');", nullptr, nullptr));
    EXPECT_TRUE(c.con.close());
    EXPECT_EQ(c.con.con_status, sqlite_con::CON_CLOSED);
    EXPECT_EQ(c.con.com_status, sqlite_con::COM_COMMITTED);
    EXPECT_EQ(c.con.db, nullptr);
    EXPECT_TRUE(db.query("SELECT * FROM t").empty());
}

TEST(SqliteConLifecycle, CloseOfAClosedConnectionDoesNothing) {
    test_db db;
    std::ostringstream log;
    sqlite_con never_opened(db.path(), log, 1);
    // False means there was nothing to close, so a caller should not read it as a failed close; no
    // line is logged either.
    EXPECT_FALSE(never_opened.close());

    logged_con closed(db.path(), 1);
    ASSERT_TRUE(closed.con.close());
    closed.log.clear();
    EXPECT_FALSE(closed.con.close());

    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(closed.log.text(), "");
}

TEST(SqliteConLifecycle, DestructionCommitsAndRestoresTheFileSilently) {
    // The lines for restoring both settings appear when the connection was open, but none for the
    // commit or the closing, unlike after explicit calls.
    const struct {
        bool open;
        int verbose;
        const char* lines;
    } cases[] = {
        {true, 1,
         "[sqlite_con] Synchronous status: 2.\n"
         "[sqlite_con] Journal mode: DELETE\n"
         "[sqlite_con] Destructed.\n"},
        {true, 0, ""},
        {false, 1, "[sqlite_con] Destructed.\n"},
        {false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "open " << c.open << ", verbose " << c.verbose);
        test_db db(numbers_table);
        log_capture log;
        {
            sqlite_con con(db.path(), log.stream, c.verbose);
            if (c.open) {
                ASSERT_TRUE(con.open());
                // WAL outlives the connection in the file, so the check for delete after the block
                // fails if the destructor does not restore the mode.
                ASSERT_TRUE(con.set_con_journal(sqlite_con::JRNL_WAL));
                ASSERT_TRUE(con.begin());
                ASSERT_TRUE(con.exec_callback("INSERT INTO t(v) VALUES ('kept');", nullptr,
                                              nullptr));
                // Drops the lines of the set-up, so that what remains was written by the
                // destructor.
                log.clear();
            }
        }
        EXPECT_EQ(log.text(), c.lines);
        EXPECT_EQ(db.query("PRAGMA journal_mode"), std::vector<std::string>{"delete"});
        // The row arrives without a call to commit(): one row where the connection was open, none
        // where it was not.
        EXPECT_EQ(db.query("SELECT v FROM t").size(), c.open ? 1u : 0u);
    }
}

TEST(SqliteConLifecycle, ExecCallbackHandsEveryRowToTheCallback) {
    test_db db(std::string(numbers_table) + "INSERT INTO t(v) VALUES ('a'), ('b'), ('c');");
    logged_con c(db.path(), 1);
    int rows = 0;
    // Both statements in the text run with the same callback: three rows from t and one from the
    // second SELECT make 4.
    EXPECT_TRUE(c.con.exec_callback("SELECT * FROM t; SELECT 1;", count_rows, &rows));
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(c.con.last_result, SQLITE_OK);
    EXPECT_EQ(c.log.text(), "");
}

TEST(SqliteConLifecycle, FailedExecCallbackWritesErrorAndSqlWhateverTheVerbosity) {
    const struct {
        const char* sql;
        int (*callback)(void*, int, char**, char**);
        int code;
        const char* error;
    } cases[] = {
        {"SELECT * FROM nosuch", nullptr, SQLITE_ERROR, "no such table: nosuch"},
        {"SELECT * FROM t", stop_at_first_row, SQLITE_ABORT, "query aborted"},
        // A double-quoted name is always a name, never a text literal.
        {"SELECT id, \"nosuch\" FROM t", count_rows, SQLITE_ERROR, "no such column: nosuch"},
    };
    // The one row is needed for stop_at_first_row: on an empty table the callback would not be
    // called and the query would succeed.
    test_db db(std::string(numbers_table) + "INSERT INTO t(v) VALUES ('a');");
    for (int verbose : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.sql);
            logged_con lc(db.path(), verbose);
            int rows = 0;
            EXPECT_FALSE(lc.con.exec_callback(c.sql, c.callback, &rows));
            EXPECT_EQ(lc.con.last_result, c.code);
            EXPECT_EQ(lc.log.text(), std::string("[sqlite_con] exec_callback ERROR: ") +
                                         c.error + "\n" + c.sql + "\n");
        }
    }
}

// The two connections differ in file, log, verbosity and state, so a member copied by mistake
// would show. The handle above all must stay behind, since two objects would otherwise both close
// it.
TEST(SqliteConLifecycle, AssignmentCopiesOnlyTheLastResult) {
    test_db db;
    logged_con source(db.path(), 1);
    std::ostringstream log;
    sqlite_con target(db.path() + "-other", log, 0);
    source.con.last_result = SQLITE_CONSTRAINT;
    target.last_result = SQLITE_OK;

    // Assigning to itself must leave the value alone; the next assignment then brings a different
    // one, so the copy is visible.
    target = target;
    EXPECT_EQ(target.last_result, SQLITE_OK);

    target = source.con;
    EXPECT_EQ(target.last_result, SQLITE_CONSTRAINT);
    EXPECT_EQ(target.db, nullptr);
    EXPECT_EQ(target.con_status, sqlite_con::CON_CLOSED);
    EXPECT_EQ(target.db_file, db.path() + "-other");
    // The member is a reference, so addresses are compared: writing through it must still reach
    // the target's own log.
    EXPECT_EQ(&target.log_stream, &log);
    EXPECT_EQ(target.verbose, 0);
}

namespace {

// Lets go of the lock from another thread after a moment, well within the busy
// timeout, while the test's own call waits for it.
std::thread release_soon(std::unique_ptr<lock_holder>& holder) {
    // The thread works on the caller's own pointer, so the holder must outlive it, and the test
    // must join the thread before it touches or destroys the holder.
    return std::thread([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.reset();
    });
}

}  // namespace

// One row written in a transaction that is ready to commit, while another
// connection holds a read transaction on the same file.
class SqliteConCommitWithReader : public testing::Test {
protected:
    // The members exist before this runs, so the reader already has its read lock. In delete
    // journal mode a writer may start beside a reader and insert its row, but the commit needs the
    // file to itself and is held up.
    void SetUp() override {
        ASSERT_TRUE(c.con.begin());
        ASSERT_TRUE(c.con.exec_callback("INSERT INTO t(v) VALUES ('x');", nullptr, nullptr));
    }

    // The order of the members matters: the connection and the reader need the file to exist, and
    // destruction runs backwards, so both let go of it before db goes.
    test_db db{numbers_table};
    logged_con c{db.path(), 0};
    // A plain BEGIN takes no lock; it is the SELECT that starts the read, even on an empty table,
    // and the open transaction that keeps it.
    std::unique_ptr<lock_holder> reader =
        std::make_unique<lock_holder>(db.path(), "BEGIN; SELECT * FROM t;");
};

TEST_F(SqliteConCommitWithReader, FailsWhileTheReaderStaysAndSucceedsOnceItLeft) {
    // The one test that waits out the whole busy timeout.
    EXPECT_FALSE(c.con.commit());
    EXPECT_EQ(c.con.last_result, SQLITE_BUSY);
    // After SQLITE_BUSY the transaction is still open in SQLite, so com_status must stay
    // COM_BEGIN. Were it reset, the second commit() would return true without sending anything and
    // the row would be lost.
    EXPECT_EQ(c.con.com_status, sqlite_con::COM_BEGIN);
    EXPECT_EQ(c.log.text(),
              "[sqlite_con] commit ERROR: SQLITE_BUSY\t5\tThe database file is locked\n");

    reader.reset();
    EXPECT_TRUE(c.con.commit());
    EXPECT_EQ(c.con.com_status, sqlite_con::COM_COMMITTED);
    EXPECT_EQ(db.query("SELECT v FROM t"), std::vector<std::string>{"x"});
}

TEST_F(SqliteConCommitWithReader, WaitsForAReaderThatLeavesInTime) {
    std::thread releaser = release_soon(reader);
    EXPECT_TRUE(c.con.commit());
    // Joined before anything else is checked, since a thread object destroyed while still joinable
    // ends the program.
    releaser.join();
    EXPECT_EQ(c.log.text(), "");
    EXPECT_EQ(db.query("SELECT v FROM t"), std::vector<std::string>{"x"});
}

TEST(SqliteConLocks, WriteWaitsForAWriterThatLetsGoInTime) {
    test_db db(numbers_table);
    logged_con c(db.path(), 0);
    // IMMEDIATE takes the write lock at once, without waiting for a first write, so the insert
    // below is sure to meet it.
    auto writer = std::make_unique<lock_holder>(db.path(), "BEGIN IMMEDIATE;");
    std::thread releaser = release_soon(writer);
    // The clock starts after the thread, which may by then have used up a little of its 300 ms;
    // that is why the check below asks for no more than 250.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(c.con.exec_callback("INSERT INTO t(v) VALUES ('x');", nullptr, nullptr));
    const auto waited = std::chrono::steady_clock::now() - start;
    releaser.join();
    // It really met the lock, and waited for it rather than failing.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_EQ(c.log.text(), "");
    EXPECT_EQ(db.query("SELECT v FROM t"), std::vector<std::string>{"x"});
}

namespace {

// The answer true to the connection's question whether to stop means to give up now.
bool always_stop() { return true; }

}  // namespace

TEST(SqliteConLocks, AWaitThatIsToldToStopEndsAtOnceAndSaysSo) {
    test_db db(numbers_table);
    logged_con c(db.path(), 0);
    lock_holder writer(db.path(), "BEGIN IMMEDIATE;");
    c.con.stop_waiting = always_stop;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(c.con.begin());
    // The bound is well below what a full wait would take, so it separates a wait cut short from
    // one that ran out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Both endings leave SQLITE_BUSY in last_result; these two flags tell a caller whether it was
    // told to stop or the time ran out.
    EXPECT_TRUE(c.con.lock_wait_stopped);
    EXPECT_FALSE(c.con.lock_wait_expired);
    EXPECT_EQ(c.con.last_result, SQLITE_BUSY);
}

// A statement that gives no row for a long time (here a count to a billion)
// is stopped from inside SQLite, but only once PROGRESS_GAP_MS have passed
// since the caller last asked itself, and every later long one with it.
TEST(SqliteConProgress, ALongStatementIsToldToStopWithinTheGapAndSaysSo) {
    test_db db(numbers_table);
    logged_con c(db.path(), 0);
    c.con.stop_waiting = always_stop;
    const char* count =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1e9) "
        "SELECT count(*) FROM n;";
    const auto start = std::chrono::steady_clock::now();
    // Asking directly gets the answer true and starts the gap anew, so the statement below may run
    // for PROGRESS_GAP_MS before it is cut off.
    EXPECT_TRUE(c.con.stop_requested());
    EXPECT_FALSE(c.con.exec_callback(count, nullptr, nullptr));
    const auto took = std::chrono::steady_clock::now() - start;
    // Whole milliseconds of the clock: up to one less by the finer one.
    EXPECT_GE(took, std::chrono::milliseconds(sqlite_con::PROGRESS_GAP_MS - 1));
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_EQ(c.con.last_result, SQLITE_INTERRUPT);
    EXPECT_TRUE(c.con.statement_stopped);
    // The first stop does not use up the question: the same count is stopped again, with no direct
    // call to stop_requested() in between.
    EXPECT_FALSE(c.con.exec_callback(count, nullptr, nullptr));
    // Short statements still run, and the next transaction starts afresh.
    EXPECT_TRUE(c.con.begin());
    // The flag stays set after a stopped statement until begin() clears it, so a caller has to
    // read it before starting the next transaction.
    EXPECT_FALSE(c.con.statement_stopped);
    EXPECT_TRUE(c.con.rollback());
}

TEST(SqliteConProgress, WithoutAStopQuestionNothingIsCutShort) {
    test_db db(numbers_table);
    logged_con c(db.path(), 0);
    // With no function in stop_waiting the answer is false, and the count to a million below is
    // free to finish.
    EXPECT_FALSE(c.con.stop_requested());
    EXPECT_TRUE(c.con.exec_callback(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1e6) "
        "SELECT count(*) FROM n;", nullptr, nullptr));
    EXPECT_FALSE(c.con.statement_stopped);
}

TEST(SqliteConLocks, BeginTakesTheWriteLockAtOnce) {
    test_db db(numbers_table);
    logged_con c(db.path(), 0);
    ASSERT_TRUE(c.con.begin());
    // A bare SQLite handle has no busy timeout, so its attempt fails at once with SQLITE_BUSY
    // instead of waiting. The first connection has written nothing yet, which shows that begin()
    // itself took the lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.path().c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
    sqlite3_close(other);
}

TEST(SqliteConLifecycle, RollbackUndoesTheTransactionAlsoAfterSqliteEndedIt) {
    test_db db(numbers_table);
    logged_con c(db.path(), 1);
    ASSERT_TRUE(c.con.begin());
    ASSERT_TRUE(c.con.exec_callback("INSERT INTO t(v) VALUES ('lost');", nullptr, nullptr));
    EXPECT_TRUE(c.con.rollback());
    EXPECT_EQ(c.con.com_status, sqlite_con::COM_COMMITTED);
    EXPECT_TRUE(db.query("SELECT * FROM t").empty());
    // A transaction that SQLite has ended itself (as on a full disk) is no failure.
    ASSERT_TRUE(c.con.begin());
    // Ends the transaction in SQLite while com_status still says COM_BEGIN. Another ROLLBACK would
    // now be an error to SQLite, yet rollback() has to return true and log nothing.
    ASSERT_TRUE(c.con.exec_callback("ROLLBACK;", nullptr, nullptr));
    c.log.clear();
    EXPECT_TRUE(c.con.rollback());
    EXPECT_EQ(c.log.text(), "");
}

TEST(SqliteConLifecycle, CloseKeepsTheJournalModeOfTheFile) {
    for (const std::string mode : {"WAL", "DELETE"}) {
        test_db db(numbers_table);
        // Written to the file before the connection opens, so that the connection finds the mode
        // there and does not set it itself.
        db.exec("PRAGMA journal_mode=" + mode + ";");
        logged_con c(db.path(), 1);
        // The mode found is kept in capitals, the form the log line uses; it is what close() goes
        // back to, so DELETE is not forced on a file that came in WAL.
        EXPECT_EQ(c.con.journal_mode, mode);
        ASSERT_TRUE(c.con.close());
        // A search and not an exact comparison, because close() writes other lines as well.
        EXPECT_NE(c.log.text().find("[sqlite_con] Journal mode: " + mode + "\n"), std::string::npos)
            << c.log.text();
        // SQLite reports the mode in small letters, so WAL has to be compared as wal.
        std::string lower = mode;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
        EXPECT_EQ(db.query("PRAGMA journal_mode;"), std::vector<std::string>{lower});
    }
}
