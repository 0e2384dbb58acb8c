#include "expansion/expansion.h"
#include "expansion/methods/expand_job.h"
#include "expansion/methods/in_sqlite/positions_table.h"

#include "test_db.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using sqlite::sqlite_con;
using sqlite::sqlite_stmt;

namespace {

std::string real17(double value) {
    // The longest text has 24 characters, as in -1.7976931348623157e+308, so 40 bytes hold it with
    // its terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A value with its storage class, a REAL with the 17 digits that give back
// its double exactly.
std::string cell(sqlite3_stmt* select, int i) {
    switch (sqlite3_column_type(select, i)) {
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_column_int64(select, i)) + ":integer";
    case SQLITE_FLOAT:
        return real17(sqlite3_column_double(select, i)) + ":real";
    case SQLITE_NULL:
        return "NULL";
    default:
        return "other";
    }
}

// The positions table registered on an open connection, with two expansion
// values, read through plain SELECTs.
struct PositionsTable : ::testing::Test {
    test_db db;
    std::ostringstream log;
    sqlite_con con{db.path(), log, 0};
    sqlite_stmt stmt{con};
    expand_job job = make_expand_job(stmt, 0, 2);
    // The entry point's reading: no checks, ids as integers.
    run_params params;
    source_row_reader reader{params, job.findings};
    positions_feed feed;

    void SetUp() override {
        ASSERT_TRUE(con.open());
        feed.job = &job;
        feed.con = &con;
        feed.exp_count = 2;
        feed.reader = &reader;
        ASSERT_EQ(register_positions_table(con.db, &feed), SQLITE_OK);
    }
    void TearDown() override { drop_positions_table(con.db); }

    // One string per row: pos|rid|e0|e1, as cell gives them.
    std::vector<std::string> rows(const std::string& arguments) {
        // The arguments are pasted in as SQL text, so a test can choose their storage class: NULL,
        // an integer, a REAL or a quoted string.
        const std::string sql = "SELECT pos, rid, e0, e1 FROM " +
                                std::string(positions_table_name) + "(" + arguments + ");";
        sqlite3_stmt* select = nullptr;
        std::vector<std::string> found;
        EXPECT_EQ(sqlite3_prepare_v2(con.db, sql.c_str(), -1, &select, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < 4; ++i) row += (i > 0 ? "|" : "") + cell(select, i);
            found.push_back(row);
        }
        sqlite3_finalize(select);
        return found;
    }
};

}  // namespace

TEST_F(PositionsTable, YieldsEveryPositionWithTheIdAndTheValuesDividedInC) {
    EXPECT_EQ(rows("7, 3, 5, 10, NULL"),
              (std::vector<std::string>{
                  "3:integer|7:integer|" + real17(10.0 / 3) + ":real|NULL",
                  "4:integer|7:integer|" + real17(10.0 / 3) + ":real|NULL",
                  "5:integer|7:integer|" + real17(10.0 / 3) + ":real|NULL",
              }));
    // Ids, bounds and values that are not integers, read as the bulk reader
    // reads them: leading digits, whole REALs, text numbers.
    EXPECT_EQ(rows("'12abc', 2.0, '2.5', '1e1', 0.1 + 0.2"),
              std::vector<std::string>{"2:integer|12:integer|10:real|" +
                                       real17(0.1 + 0.2) + ":real"});
    EXPECT_EQ(job.row_count, 4);
    EXPECT_EQ(job.findings.fractional_bound_rows, 1u);
    EXPECT_EQ(job.findings.first_fractional_id, "12abc");
    EXPECT_EQ(job.findings.first_fractional_text, "2.5");
    EXPECT_EQ(log.str(), "");
}

TEST_F(PositionsTable, NullBoundsAndInvertedRangesYieldNothingAndAreCounted) {
    EXPECT_TRUE(rows("1, NULL, 5, 1, 1").empty());
    EXPECT_TRUE(rows("NULL, 1, NULL, 1, 1").empty());
    EXPECT_TRUE(rows("3, 5, 4, 1, 1").empty());
    EXPECT_EQ(job.findings.null_bound_rows, 2u);
    EXPECT_EQ(job.findings.inverted_range_rows, 1u);
    EXPECT_EQ(job.row_count, 0);
    EXPECT_EQ(log.str(),
              "[expand_table.expand_callback] NULL range bound in source row 1; row skipped.\n"
              "[expand_table.expand_callback] NULL range bound in source row NULL; row skipped.\n");
}

TEST_F(PositionsTable, EndsAtTheLargestPositionWithoutOverflow) {
    // The last position is the largest 64-bit integer, so stepping past it before testing for the
    // end would overflow. The value 4 is shared by 2 positions, giving 2, and a NULL id is passed
    // on as NULL.
    EXPECT_EQ(rows("NULL, 9223372036854775806, 9223372036854775807, 4, NULL"),
              (std::vector<std::string>{"9223372036854775806:integer|NULL|2:real|NULL",
                                        "9223372036854775807:integer|NULL|2:real|NULL"}));
}

TEST_F(PositionsTable, RefusesACallWithoutEveryArgument) {
    sqlite3_stmt* select = nullptr;
    const std::string sql = "SELECT * FROM " + std::string(positions_table_name) + "(1, 2);";
    // The call is refused when the statement is prepared, before any row is asked for.
    EXPECT_NE(sqlite3_prepare_v2(con.db, sql.c_str(), -1, &select, nullptr), SQLITE_OK);
    // A failed prepare leaves select null, which sqlite3_finalize accepts as a no-op.
    sqlite3_finalize(select);
}

// A cursor that cannot be made (its rows' vectors cannot be sized) ends the
// statement with an error instead of throwing through SQLite's frames.
TEST_F(PositionsTable, AThrowWhileOpeningACursorEndsTheStatementWithAnError) {
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(con.db,
                                 ("SELECT pos FROM " + std::string(positions_table_name) +
                                  "(1, 1, 2, 1, 1);").c_str(),
                                 -1, &select, nullptr),
              SQLITE_OK);
    feed.exp_count = static_cast<std::size_t>(-1);
    EXPECT_EQ(sqlite3_step(select), SQLITE_ERROR);
    feed.exp_count = 2;
    sqlite3_finalize(select);
    EXPECT_EQ(rows("1, 1, 2, 1, 1").size(), 2u);
}
