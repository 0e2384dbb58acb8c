#include "expansion/methods/bulk/bulk_insert_sql.h"

#include "expansion/methods/insert_columns.h"

namespace {

std::string insert_into(const run_params& params) {
    return "INSERT OR FAIL INTO " +
           insert_columns(params.out_table, params.pos_col, params.copy_cols, params.exp_cols) +
           " VALUES ";
}

// ", ?first, ?first+1, ...": the copy and expansion values of a row.
std::string value_parameters(const run_params& params, std::size_t first) {
    std::string list;
    const std::size_t value_cols = params.copy_cols.size() + params.exp_cols.size();
    for (std::size_t i = 0; i < value_cols; ++i) list += ", ?" + std::to_string(first + i);
    return list;
}

}  // namespace

std::size_t batch_row_parameters(const run_params& params) {
    return 2 + params.copy_cols.size() + params.exp_cols.size();
}

std::size_t chunk_position_parameter(const run_params& params, std::uint32_t row) {
    return row == 0 ? 3 : 3 + params.copy_cols.size() + params.exp_cols.size() + row;
}

std::string bulk_insert_sql(const run_params& params, std::uint32_t rows) {
    const std::string shared = value_parameters(params, 4);
    std::string sql = insert_into(params) + "(?1, ?2, ?3" + shared + ")";
    for (std::uint32_t row = 1; row < rows; ++row) {
        // Days are texts, which SQL cannot count on.
        const std::string position =
            params.date_positions ? "?" + std::to_string(chunk_position_parameter(params, row))
                                  : "?3 + " + std::to_string(row);
        sql += ", (NULL, ?2, " + position + shared + ")";
    }
    return sql + ";";
}

std::string bulk_batch_sql(const run_params& params, std::uint32_t rows) {
    const std::size_t width = batch_row_parameters(params);
    std::string sql = insert_into(params) + "(?1";
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::size_t rid = 2 + row * width;
        if (row > 0) sql += "), (NULL";
        sql += ", ?" + std::to_string(rid) + ", ?" + std::to_string(rid + 1) +
               value_parameters(params, rid + 2);
    }
    return sql + ");";
}
