#include "logged_con.h"
#include "test_db.h"

#include "sqlite/sqlite_con.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using sqlite::sqlite_con;

namespace {

// data must point to a std::string. Each row overwrites it, so after several rows the last one's
// first column remains.
int keep_first_value(void* data, int, char** values, char**) {
    *static_cast<std::string*>(data) = values[0] ? values[0] : "NULL";
    return 0;
}

// What the connection itself now reports for a PRAGMA.
std::string pragma_value(sqlite_con& con, const std::string& pragma) {
    std::string value;
    con.exec_callback("PRAGMA " + pragma, keep_first_value, &value);
    return value;
}

}  // namespace

TEST(SqliteConSettings, SetSyncTakesEffectAndSaysSoWhenVerbose) {
    const struct {
        const int& level;
        const char* reported;
        const char* line;
    } cases[] = {
        {sqlite_con::SYNC_OFF, "0", "[sqlite_con] Synchronous status: 0.\n"},
        {sqlite_con::SYNC_NORMAL, "1", "[sqlite_con] Synchronous status: 1.\n"},
        {sqlite_con::SYNC_FULL, "2", "[sqlite_con] Synchronous status: 2.\n"},
    };
    test_db db;
    for (int verbose : {1, 0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << ", verbose " << verbose);
            logged_con lc(db.path(), verbose);
            // Any value other than SQLITE_OK would do: the check below then passes only if
            // set_sync itself stored its result.
            lc.con.last_result = 12345;
            EXPECT_TRUE(lc.con.set_sync(c.level));
            EXPECT_EQ(lc.con.last_result, SQLITE_OK);
            EXPECT_EQ(lc.log.text(), verbose ? c.line : "");
            EXPECT_EQ(lc.log.flushed(), "");
            EXPECT_EQ(pragma_value(lc.con, "synchronous"), c.reported);
        }
    }
}

TEST(SqliteConSettings, SetConJournalTakesEffectAndNamesTheModeAskedFor) {
    const struct {
        // The "BOGUS" entry binds this reference to a temporary string, which lives as long as
        // cases because the struct is an aggregate initialized with braces. A constructor taking
        // the string would end that.
        const std::string& mode;
        const char* reported;
    } cases[] = {
        {sqlite_con::JRNL_DELETE, "delete"}, {sqlite_con::JRNL_TRUNCATE, "truncate"},
        {sqlite_con::JRNL_MEMORY, "memory"}, {sqlite_con::JRNL_PERSIST, "persist"},
        {sqlite_con::JRNL_WAL, "wal"},       {sqlite_con::JRNL_OFF, "off"},
        // SQLite ignores a mode it does not know, and the line still names it.
        {"BOGUS", "delete"},
    };
    test_db db;
    for (int verbose : {1, 0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.mode << ", verbose " << verbose);
            logged_con lc(db.path(), verbose);
            EXPECT_TRUE(lc.con.set_con_journal(c.mode));
            EXPECT_EQ(lc.con.last_result, SQLITE_OK);
            EXPECT_EQ(lc.log.text(), verbose ? "[sqlite_con] Journal mode: " + c.mode + "\n" : "");
            EXPECT_EQ(lc.log.flushed(), "");
            EXPECT_EQ(pragma_value(lc.con, "journal_mode"), c.reported);
            // WAL mode is recorded in the file that all cases share, so without this step a later
            // connection could start in it. The BOGUS case relies on starting in delete mode.
            lc.con.set_con_journal(sqlite_con::JRNL_DELETE);
        }
    }
}

TEST(SqliteConSettings, RefusedSettingIsLoggedAndFlushedWhateverTheVerbosity) {
    const std::string refused = "SQLITE_ERROR\t1\tSQL error or missing database\n";
    // WAL is the mode tried because SQLite reports an error for a switch into WAL inside a
    // transaction. The two expected lines differ in the space after "ERROR:".
    const struct {
        const char* name;
        std::function<bool(sqlite_con&)> call;
        std::string line;
    } cases[] = {
        {"set_sync", [](sqlite_con& con) { return con.set_sync(sqlite_con::SYNC_OFF); },
         "[sqlite_con] set_sync ERROR:" + refused},
        {"set_con_journal",
         [](sqlite_con& con) { return con.set_con_journal(sqlite_con::JRNL_WAL); },
         "[sqlite_con] set_con_journal ERROR: " + refused},
    };
    test_db db("CREATE TABLE t (id);");
    for (int verbose : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", verbose " << verbose);
            logged_con lc(db.path(), verbose);
            // Inside a transaction SQLite refuses both changes.
            ASSERT_TRUE(lc.con.exec_callback("BEGIN", nullptr, nullptr));
            EXPECT_FALSE(c.call(lc.con));
            EXPECT_EQ(lc.con.last_result, SQLITE_ERROR);
            EXPECT_EQ(lc.log.text(), c.line);
            // Unlike the status lines, which stay unflushed, an error line is flushed by the time
            // the setter returns.
            EXPECT_EQ(lc.log.flushed(), c.line);
            lc.con.exec_callback("ROLLBACK", nullptr, nullptr);
        }
    }
}

TEST(SqliteConSettings, LogSyncOnceLogsALevelOnlyWhenItChanges) {
    test_db db;
    for (bool once : {false, true}) {
        SCOPED_TRACE(testing::Message() << "log_sync_once " << once);
        logged_con lc(db.path(), 1);
        lc.con.log_sync_once = once;
        // With log_sync_once the levels 2, 2, 0, 0, 2 log as 2, 0, 2, and close, which sets 2
        // again, adds nothing. Without it all five are logged and close adds a sixth.
        for (int level : {2, 2, 0, 0, 2}) EXPECT_TRUE(lc.con.set_sync(level));
        EXPECT_TRUE(lc.con.close());
        const std::string two = "[sqlite_con] Synchronous status: 2.\n";
        const std::string zero = "[sqlite_con] Synchronous status: 0.\n";
        EXPECT_EQ(lc.log.text(), (once ? two + zero + two : two + two + zero + zero + two + two) +
                                     "[sqlite_con] Journal mode: DELETE\n"
                                     "[sqlite_con] Database connection closed.\n");
    }
}

TEST(SqliteConSettings, CloseRestoresFullSyncAndTheDeleteJournal) {
    test_db db("CREATE TABLE t (id);");
    logged_con c(db.path(), 1);
    ASSERT_TRUE(c.con.set_sync(sqlite_con::SYNC_OFF));
    ASSERT_TRUE(c.con.set_con_journal(sqlite_con::JRNL_WAL));
    ASSERT_TRUE(c.con.exec_callback("INSERT INTO t VALUES (1)", nullptr, nullptr));
    // Drops the lines of the two setters so that the comparison below covers close alone.
    c.log.clear();
    EXPECT_TRUE(c.con.close());
    EXPECT_EQ(c.log.text(),
              "[sqlite_con] Synchronous status: 2.\n"
              "[sqlite_con] Journal mode: DELETE\n"
              "[sqlite_con] Database connection closed.\n");
    // A new connection reports the mode stored in the file, so this shows that WAL was really
    // left. The row read at the end shows that the insert made under WAL reached the main file.
    EXPECT_EQ(db.query("PRAGMA journal_mode"), std::vector<std::string>{"delete"});
    EXPECT_FALSE(std::filesystem::exists(db.path() + "-wal"));
    EXPECT_EQ(db.query("SELECT id FROM t"), std::vector<std::string>{"1"});
}
