/*
 * Builds output tables in different shapes and checks what read_append_target tells about
 * appending to them: the last id, whether ids must be given explicitly, whether rows may fail, and
 * whether triggers exist. Those answers decide writes_row_by_row, and ids_left gives the room
 * above the last id.
 */
#include "expansion/run/read_append_target.h"

#include "test_db.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

using sqlite::sqlite_con;

namespace {

const char* const columns = "rid INTEGER, pos INTEGER, x TEXT, amt REAL";

struct target_case {
    const char* name;
    std::string sql;
    bool explicit_ids;
    bool rows_may_fail;
    bool has_triggers;
};

// Places rest inside the parentheses after the last column and options behind them, so a
// constraint goes into rest and WITHOUT ROWID into options.
std::string table(const std::string& id, const std::string& rest = "",
                  const std::string& options = "") {
    return "CREATE TABLE out (id " + id + ", " + columns + rest + ")" + options + ";";
}

}  // namespace

TEST(ReadAppendTarget, TellsHowATableNumbersFailsAndDropsRows) {
    const std::string trigger =
        "CREATE TRIGGER t BEFORE INSERT ON out WHEN NEW.rid > 0 BEGIN SELECT RAISE(IGNORE); END;";
    // SQLite makes an INTEGER PRIMARY KEY an alias of the rowid, but not with DESC or WITHOUT
    // ROWID, so those tables need explicit ids.
    const std::vector<target_case> cases{
        {"as a run makes it", table("INTEGER PRIMARY KEY"), false, false, false},
        {"descending key", table("INTEGER PRIMARY KEY DESC"), true, true, false},
        {"autoincrement", table("INTEGER PRIMARY KEY AUTOINCREMENT"), true, false, false},
        {"without rowid", table("INTEGER PRIMARY KEY", "", " WITHOUT ROWID"), true, true, false},
        {"not null", table("INTEGER PRIMARY KEY", ", y NOT NULL DEFAULT 1"), false, true, false},
        {"check", table("INTEGER PRIMARY KEY", ", CHECK (amt > 0)"), false, true, false},
        {"generated", table("INTEGER PRIMARY KEY", ", g AS (pos * 2)"), false, true, false},
        {"unique index", table("INTEGER PRIMARY KEY") + "CREATE UNIQUE INDEX i ON out (x);", false,
         true, false},
        {"trigger", table("INTEGER PRIMARY KEY") + trigger, false, false, true},
    };
    for (const target_case& c : cases) {
        // The ids -4 and 7 make the largest id, 7, differ from the row count, 2.
        test_db db(c.sql + "INSERT INTO out (id, rid) VALUES (-4, 0), (7, 0);");
        std::ostringstream log;
        sqlite_con con(db.path(), log, 0);
        ASSERT_TRUE(con.open());
        // Upper case on purpose: SQLite matches table names without regard to case, and so must
        // the lookup.
        const append_target target = read_append_target(con, "OUT");
        EXPECT_TRUE(target.exists) << c.name;
        EXPECT_EQ(target.last_id, 7) << c.name;
        EXPECT_EQ(target.explicit_ids, c.explicit_ids) << c.name;
        EXPECT_EQ(target.explicit_ids, !target.numbering.empty()) << c.name;
        EXPECT_EQ(target.rows_may_fail, c.rows_may_fail) << c.name;
        EXPECT_EQ(target.has_triggers, c.has_triggers) << c.name;
        // Explicit ids or a trigger force row-by-row writing; rows that may fail do not, as the
        // "check" case shows.
        EXPECT_EQ(writes_row_by_row(target), c.explicit_ids || c.has_triggers) << c.name;
    }
}

TEST(ReadAppendTarget, FindsNoTableWhereThereIsNone) {
    // A view with the right name is not a table to append to.
    test_db db("CREATE VIEW out AS SELECT 1 AS id;");
    std::ostringstream log;
    sqlite_con con(db.path(), log, 0);
    ASSERT_TRUE(con.open());
    EXPECT_FALSE(read_append_target(con, "out").exists);
    EXPECT_FALSE(read_append_target(con, "missing").exists);
}

TEST(ReadAppendTarget, CountsTheIdsLeftUpToTheLargestInteger) {
    EXPECT_EQ(ids_left(INT64_MAX), 0u);
    EXPECT_EQ(ids_left(INT64_MAX - 1), 1u);
    EXPECT_EQ(ids_left(0), static_cast<std::uint64_t>(INT64_MAX));
    // From -3 there are INT64_MAX + 3 ids left, more than a signed 64-bit integer holds, hence the
    // unsigned result.
    EXPECT_EQ(ids_left(-3), static_cast<std::uint64_t>(INT64_MAX) + 3);
}
