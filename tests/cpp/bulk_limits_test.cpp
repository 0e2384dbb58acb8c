#include "expansion/core/source_query.h"
#include "expansion/run/make_expansion_method.h"

#include "logged_con.h"
#include "test_db.h"
#include "writer_params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every statement that the bulk writer prepares stays within the limits of
// its connection: the terms of a compound SELECT (a chunk of 17 rows must not
// become one of 32 when at most 20 are allowed) and the parameters (a chunk's
// LIMIT is one more than a row has). Ranges of 1 to 70 positions and single
// positions in batches, written by the writer, give every position once.
TEST(BulkWriterLimits, EveryStatementFitsTheConnectionsLimits) {
    struct limits {
        int compound_select;
        int variable_number;
    };
    const limits cases[] = {{20, 999}, {3, 999}, {1, 999}, {500, 5}, {500, 6}, {500, 12}};
    for (const limits& limit : cases) {
        test_db db(
            "CREATE TABLE src (id, b, e, x, amt);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70) "
            "INSERT INTO src SELECT i, 1, i, 'x' || i, i FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 71 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
            "INSERT INTO src SELECT i, 5, 5, 'x' || i, 1 FROM n;" +
            std::string(writer_output_table));
        const run_params params = writer_params(db.path());
        const std::string info = std::to_string(limit.compound_select) + " terms, " +
                                 std::to_string(limit.variable_number) + " parameters";
        {
            logged_con c(db.path(), 0);
            sqlite3_limit(c.con.db, SQLITE_LIMIT_COMPOUND_SELECT, limit.compound_select);
            sqlite3_limit(c.con.db, SQLITE_LIMIT_VARIABLE_NUMBER, limit.variable_number);
            ASSERT_TRUE(c.con.begin());
            {
                const std::unique_ptr<expansion_method> method =
                    make_expansion_method(c.con, params);
                method->prepare(params, 0);
                EXPECT_TRUE(method->run(source_query(params))) << info << ": " << c.log.text();
            }
            ASSERT_TRUE(c.con.commit());
            EXPECT_TRUE(c.con.close());
        }
        EXPECT_EQ(db.query("SELECT count(*), count(DISTINCT id), max(id), sum(pos), total(amt) "
                           "FROM out"),
                  std::vector<std::string>{"2515|2515|2515|59790|2515.0"})
            << info;
        EXPECT_EQ(db.query("SELECT count(*) FROM src WHERE e - b + 1 <> "
                           "(SELECT count(*) FROM out WHERE rid = src.id)"),
                  std::vector<std::string>{"0"})
            << info;
    }
}
