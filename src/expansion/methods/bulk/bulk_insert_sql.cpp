/*
 * Builds the text of the INSERT statements that write one or many output rows per step. The
 * statements start with the same target and columns, and their rows are put together from the same
 * fragments in the order id, rid, position, days, copy and expansion values. The parameter numbers
 * fixed here are those the writer binds by, so both must change together.
 */
#include "expansion/methods/bulk/bulk_insert_sql.h"

#include "expansion/methods/insert_columns.h"

namespace {

std::string insert_into(const run_params& params) {
    return "INSERT OR FAIL INTO " + insert_columns(params);
}

std::size_t value_columns(const run_params& params) {
    return params.copy_cols.size() + params.exp_cols.size();
}

// ", ?first, ?first+1, ...": the copy and expansion values of a row.
std::string value_parameters(const run_params& params, std::size_t first) {
    std::string list;
    for (std::size_t i = 0; i < value_columns(params); ++i)
        list += ", ?" + std::to_string(first + i);
    return list;
}

// The days column's value after a position: a day's period has one; a
// period's own days are bound, as the last parameter of the one-row statement.
std::string days_value(const run_params& params) {
    if (params.days_col.empty()) return "";
    if (!varying_values(params)) return ", 1";
    // Written before the shared values but numbered after them: with 2 copy columns and 1
    // expansion column those take ?4 to ?6 and the days ?7.
    return ", ?" + std::to_string(4 + value_columns(params));
}

// The LIMIT holds for the whole compound SELECT, not just its last arm.
std::string limited(std::string rows, int limit_parameter) {
    return rows + " LIMIT ?" + std::to_string(limit_parameter) + ";";
}

}  // namespace

// The rid and the position come on top of the values; the id is not counted, as only the first row
// has a parameter for it.
std::size_t batch_row_parameters(const run_params& params) { return 2 + value_columns(params); }

std::string bulk_insert_sql(const run_params& params, std::uint32_t rows) {
    const std::string shared = value_parameters(params, 4);
    const std::string days = days_value(params);
    std::string sql = insert_into(params) + " VALUES (?1, ?2, ?3" + days + shared + ")";
    for (std::uint32_t row = 1; row < rows; ++row) {
        sql += ", (NULL, ?2, ?3 + " + std::to_string(row) + days + shared + ")";
    }
    return sql + ";";
}

int bulk_chunk_limit_parameter(const run_params& params) {
    // The days of varying values would have this same number; the writer sends such runs through
    // the one-row statement, which has no LIMIT.
    return static_cast<int>(4 + value_columns(params));
}

std::string bulk_chunk_sql(const run_params& params, std::uint32_t rows) {
    const std::string shared = value_parameters(params, 4);
    const std::string days = days_value(params);
    std::string sql = insert_into(params) + " SELECT ?1, ?2, ?3" + days + shared;
    for (std::uint32_t row = 1; row < rows; ++row) {
        sql += " UNION ALL SELECT NULL, ?2, ?3 + " + std::to_string(row) + days + shared;
    }
    return limited(sql, bulk_chunk_limit_parameter(params));
}

int bulk_batch_limit_parameter(const run_params& params, std::uint32_t rows) {
    return static_cast<int>(2 + rows * batch_row_parameters(params));
}

std::string bulk_batch_sql(const run_params& params, std::uint32_t rows) {
    const std::size_t width = batch_row_parameters(params);
    std::string sql = insert_into(params);
    for (std::uint32_t row = 0; row < rows; ++row) {
        // With one copy and one expansion column the width is 4: the first row takes ?2 to ?5, the
        // second ?6 to ?9, and the LIMIT of a two-row batch is ?10.
        const std::size_t rid = 2 + row * width;
        sql += row == 0 ? " SELECT ?1" : " UNION ALL SELECT NULL";
        sql += ", ?" + std::to_string(rid) + ", ?" + std::to_string(rid + 1) +
               days_value(params) + value_parameters(params, rid + 2);
    }
    return limited(sql, bulk_batch_limit_parameter(params, rows));
}
