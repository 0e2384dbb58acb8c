#include "expansion/methods/rows/rows_method.h"

#include "expansion/values/sql_affinity.h"

#include <vector>

namespace {

// One INSERT per position, from sqlite3_exec's row callback: every source value
// arrives as text.
class rows_method : public expansion_method {
public:
    explicit rows_method(sqlite::sqlite_con& con) : con_(con), insert_stmt_(con) {}

    void prepare(const run_params& params) override {
        prepare_insert_statement(insert_stmt_, params.out_table, params.pos_col, params.copy_cols,
                                 params.exp_cols, params.verbose);
        // Whether each copy column's declared type lets plain integers be
        // bound as integers (expand_job::integer_copy).
        for (const std::string& type : params.copy_types) {
            integer_copy_.push_back(converts_integer_text(type));
        }
        job = make_expand_job(insert_stmt_, static_cast<std::uint32_t>(params.copy_cols.size()),
                              static_cast<std::uint32_t>(params.exp_cols.size()),
                              integer_copy_.data());
        job.date_positions = params.date_positions;
    }

    bool run(const std::string& query) override {
        return con_.exec_callback(query, expand_callback, &job);
    }

private:
    sqlite::sqlite_con& con_;
    // Finalized when the method is destroyed, which the run does before it closes.
    sqlite::sqlite_stmt insert_stmt_;
    std::vector<char> integer_copy_;
};

}  // namespace

std::unique_ptr<expansion_method> make_rows_method(sqlite::sqlite_con& con) {
    return std::make_unique<rows_method>(con);
}
