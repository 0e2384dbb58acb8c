#include "expansion/methods/bulk/bulk_writer.h"

#include <gtest/gtest.h>

TEST(BulkInsertSql, SharesTheFirstRowsParametersAndCountsThePositionOn) {
    run_params params;
    params.out_table = "o\"ut";
    params.pos_col = "pos";
    params.copy_cols = {"a", "b"};
    params.exp_cols = {"m"};
    EXPECT_EQ(bulk_insert_sql(params, 1),
              "INSERT OR FAIL INTO \"o\"\"ut\" (id, rid, \"pos\", \"a\", \"b\", \"m\") VALUES "
              "(?1, ?2, ?3, ?4, ?5, ?6);");
    EXPECT_EQ(bulk_insert_sql(params, 3),
              "INSERT OR FAIL INTO \"o\"\"ut\" (id, rid, \"pos\", \"a\", \"b\", \"m\") VALUES "
              "(?1, ?2, ?3, ?4, ?5, ?6), (NULL, ?2, ?3 + 1, ?4, ?5, ?6), "
              "(NULL, ?2, ?3 + 2, ?4, ?5, ?6);");
}

TEST(BulkChunkSql, SharesTheFirstRowsParametersCountsThePositionOnAndEndsAtTheLimit) {
    run_params params;
    params.out_table = "out";
    params.pos_col = "pos";
    params.copy_cols = {"a", "b"};
    params.exp_cols = {"m"};
    EXPECT_EQ(bulk_chunk_limit_parameter(params), 7);
    EXPECT_EQ(bulk_chunk_sql(params, 3),
              "INSERT OR FAIL INTO \"out\" (id, rid, \"pos\", \"a\", \"b\", \"m\") "
              "SELECT ?1, ?2, ?3, ?4, ?5, ?6 UNION ALL SELECT NULL, ?2, ?3 + 1, ?4, ?5, ?6 "
              "UNION ALL SELECT NULL, ?2, ?3 + 2, ?4, ?5, ?6 LIMIT ?7;");
}

TEST(BulkBatchSql, GivesEveryRowItsOwnParametersOnlyTheFirstAnIdAndTheLimitLast) {
    run_params params;
    params.out_table = "out";
    params.pos_col = "p";
    params.copy_cols = {"a"};
    params.exp_cols = {"m"};
    EXPECT_EQ(batch_row_parameters(params), 4u);
    EXPECT_EQ(bulk_batch_limit_parameter(params, 3), 14);
    EXPECT_EQ(bulk_batch_sql(params, 3),
              "INSERT OR FAIL INTO \"out\" (id, rid, \"p\", \"a\", \"m\") SELECT ?1, ?2, ?3, ?4, ?5 "
              "UNION ALL SELECT NULL, ?6, ?7, ?8, ?9 UNION ALL SELECT NULL, ?10, ?11, ?12, ?13 "
              "LIMIT ?14;");
}
