/*
 * Feeds expand_callback source rows as sqlite3_exec would, as arrays of text, and checks the
 * stored rows, the job's counters and the log. Before each test the fixture opens the connection,
 * creates the table and then prepares the INSERT that the job runs. The callback returns 0 even
 * when it skips a row or an insert fails, so the tests look for those outcomes in the table,
 * counters and log.
 */
#include "expansion/expansion.h"
#include "expansion/methods/expand_job.h"

#include "test_db.h"

#include <gtest/gtest.h>

#include <sstream>

using sqlite::sqlite_con;
using sqlite::sqlite_stmt;

namespace {

// An output table with two copy and two expansion columns, and its prepared INSERT.
struct ExpandCallback : ::testing::Test {
    test_db db;
    std::ostringstream log;
    sqlite_con con{db.path(), log, 0};
    sqlite_stmt stmt{con};
    expand_job job = make_expand_job(stmt, 2, 2);

    void SetUp() override {
        ASSERT_TRUE(con.open());
        create_output_table(con, "out", "pos", {"c1", "c2"}, {"TEXT", "INTEGER"}, {"e1", "e2"},
                            false);
        prepare_insert_statement(stmt, "out", "pos", {"c1", "c2"}, {"e1", "e2"}, false);
    }

    // A row holds the source id, the first and last position, two copied values and two to divide;
    // nullptr stands for SQL NULL.
    int call(std::vector<const char*> row) {
        return expand_callback(&job, static_cast<int>(row.size()), const_cast<char**>(row.data()),
                               nullptr);
    }
};

}  // namespace

TEST_F(ExpandCallback, WritesOneRowPerPositionWithCopiedAndDividedValues) {
    // Positions 3 to 5 make three rows, so 30 and 3 are stored as 10.0 and 1.0 in each.
    EXPECT_EQ(call({"7", "3", "5", "a", "12", "30", "3"}), 0);
    // First above last: no row, no id used and no log line.
    EXPECT_EQ(call({"8", "2", "1", "skipped", "1", "1", "1"}), 0);
    EXPECT_EQ(call({"9", "-1", "-1", "b", "x", "1e1", "2.5"}), 0);
    EXPECT_EQ(job.row_count, 4);
    EXPECT_EQ(stmt.id_counter, 4u);
    EXPECT_EQ(db.query("SELECT id, rid, pos, c1, c2, typeof(c2), e1, e2 FROM out ORDER BY id"),
              (std::vector<std::string>{
                  "1|7|3|a|12|integer|10.0|1.0",
                  "2|7|4|a|12|integer|10.0|1.0",
                  "3|7|5|a|12|integer|10.0|1.0",
                  "4|9|-1|b|x|text|10.0|2.5",
              }));
    EXPECT_EQ(log.str(), "");
}

TEST_F(ExpandCallback, NullsAreBoundAsNullAndANullBoundSkipsTheRow) {
    EXPECT_EQ(call({nullptr, "1", "1", nullptr, "5", nullptr, "4"}), 0);
    EXPECT_EQ(call({"3", nullptr, "2", "a", "1", "1", "1"}), 0);
    EXPECT_EQ(call({nullptr, "1", nullptr, "a", "1", "1", "1"}), 0);
    EXPECT_EQ(job.row_count, 1);
    EXPECT_EQ(db.query("SELECT id, rid IS NULL, c1 IS NULL, c2, e1 IS NULL, e2 FROM out"),
              std::vector<std::string>{"1|1|1|5|1|4.0"});
    EXPECT_EQ(log.str(),
              "[expand_table.expand_callback] NULL range bound in source row 3; row skipped.\n"
              "[expand_table.expand_callback] NULL range bound in source row NULL; row skipped.\n");
}

TEST_F(ExpandCallback, AFailedInsertIsLoggedCountedAndDoesNotSpoilTheNextOne) {
    db.exec("CREATE UNIQUE INDEX one_pos ON out (pos);");
    EXPECT_EQ(call({"1", "1", "2", "a", "1", "2", "2"}), 0);
    // Position 2 is already taken, so its insert fails but still uses id 3 and counts in
    // row_count; position 3 then gets id 4.
    EXPECT_EQ(call({"2", "2", "3", "b", "1", "2", "2"}), 0);
    EXPECT_EQ(job.row_count, 4);
    EXPECT_EQ(job.findings.failed_inserts, 1u);
    EXPECT_EQ(db.query("SELECT id, rid, pos, c1 FROM out ORDER BY id"),
              (std::vector<std::string>{"1|1|1|a", "2|1|2|a", "4|2|3|b"}));
    EXPECT_EQ(log.str(),
              "[sqlite_stmt] step error: SQLITE_CONSTRAINT\t19\tAbort due to constraint violation\n"
              "[expand_table.expand_callback] Step error!");
}
