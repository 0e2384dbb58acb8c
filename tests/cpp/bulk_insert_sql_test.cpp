/*
 * Pins the text of three INSERT forms by comparing whole strings, so that a change in quoting or
 * parameter numbering shows. In the plain and the chunk form the later rows reuse the first row's
 * parameters and add to its position; in the batch form they bring their own.
 */
#include "expansion/methods/bulk/bulk_writer.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <utility>

namespace {

// The parameters that the statement texts are made of.
run_params output_of(const std::string& out_table, const std::string& pos_col,
                     std::list<std::string> copy_cols) {
    run_params params;
    params.out_table = out_table;
    params.pos_col = pos_col;
    params.copy_cols = std::move(copy_cols);
    params.exp_cols = {"m"};
    return params;
}

}  // namespace

TEST(BulkInsertSql, SharesTheFirstRowsParametersAndCountsThePositionOn) {
    // The quote inside the table name must come out doubled: o"ut is written as "o""ut".
    const run_params params = output_of("o\"ut", "pos", {"a", "b"});
    EXPECT_EQ(bulk_insert_sql(params, 1),
              "INSERT OR FAIL INTO \"o\"\"ut\" (id, rid, \"pos\", \"a\", \"b\", \"m\") VALUES "
              "(?1, ?2, ?3, ?4, ?5, ?6);");
    EXPECT_EQ(bulk_insert_sql(params, 3),
              "INSERT OR FAIL INTO \"o\"\"ut\" (id, rid, \"pos\", \"a\", \"b\", \"m\") VALUES "
              "(?1, ?2, ?3, ?4, ?5, ?6), (NULL, ?2, ?3 + 1, ?4, ?5, ?6), "
              "(NULL, ?2, ?3 + 2, ?4, ?5, ?6);");
}

TEST(BulkChunkSql, SharesTheFirstRowsParametersCountsThePositionOnAndEndsAtTheLimit) {
    const run_params params = output_of("out", "pos", {"a", "b"});
    // The six columns id, rid, pos, a, b and m take ?1 to ?6, whatever the number of rows, so the
    // limit is ?7.
    EXPECT_EQ(bulk_chunk_limit_parameter(params), 7);
    EXPECT_EQ(bulk_chunk_sql(params, 3),
              "INSERT OR FAIL INTO \"out\" (id, rid, \"pos\", \"a\", \"b\", \"m\") "
              "SELECT ?1, ?2, ?3, ?4, ?5, ?6 UNION ALL SELECT NULL, ?2, ?3 + 1, ?4, ?5, ?6 "
              "UNION ALL SELECT NULL, ?2, ?3 + 2, ?4, ?5, ?6 LIMIT ?7;");
}

TEST(BulkBatchSql, GivesEveryRowItsOwnParametersOnlyTheFirstAnIdAndTheLimitLast) {
    const run_params params = output_of("out", "p", {"a"});
    EXPECT_EQ(batch_row_parameters(params), 4u);
    // The first row takes 1 + 4 parameters and the other two 4 each, 13 in all, so the limit is
    // ?14.
    EXPECT_EQ(bulk_batch_limit_parameter(params, 3), 14);
    EXPECT_EQ(bulk_batch_sql(params, 3),
              "INSERT OR FAIL INTO \"out\" (id, rid, \"p\", \"a\", \"m\") SELECT ?1, ?2, ?3, ?4, ?5 "
              "UNION ALL SELECT NULL, ?6, ?7, ?8, ?9 UNION ALL SELECT NULL, ?10, ?11, ?12, ?13 "
              "LIMIT ?14;");
}
