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

TEST(BulkInsertSql, GivesEveryDayItsOwnParameterAfterTheSharedOnes) {
    run_params params;
    params.out_table = "out";
    params.pos_col = "day";
    params.copy_cols = {"a"};
    params.exp_cols = {"m"};
    params.date_positions = true;
    EXPECT_EQ(bulk_insert_sql(params, 3),
              "INSERT OR FAIL INTO \"out\" (id, rid, \"day\", \"a\", \"m\") VALUES "
              "(?1, ?2, ?3, ?4, ?5), (NULL, ?2, ?6, ?4, ?5), (NULL, ?2, ?7, ?4, ?5);");
    EXPECT_EQ(chunk_position_parameter(params, 0), 3u);
    EXPECT_EQ(chunk_position_parameter(params, 2), 7u);
    params.copy_cols.clear();
    params.exp_cols.clear();
    EXPECT_EQ(bulk_insert_sql(params, 2),
              "INSERT OR FAIL INTO \"out\" (id, rid, \"day\") VALUES (?1, ?2, ?3), (NULL, ?2, ?4);");
}

TEST(BulkBatchSql, GivesEveryRowItsOwnParametersAndOnlyTheFirstAnId) {
    run_params params;
    params.out_table = "out";
    params.pos_col = "p";
    params.copy_cols = {"a"};
    params.exp_cols = {"m"};
    EXPECT_EQ(batch_row_parameters(params), 4u);
    EXPECT_EQ(bulk_batch_sql(params, 3),
              "INSERT OR FAIL INTO \"out\" (id, rid, \"p\", \"a\", \"m\") VALUES "
              "(?1, ?2, ?3, ?4, ?5), (NULL, ?6, ?7, ?8, ?9), (NULL, ?10, ?11, ?12, ?13);");
}
