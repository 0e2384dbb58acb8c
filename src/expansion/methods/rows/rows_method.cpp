#include "expansion/methods/rows/rows_method.h"

#include "expansion/methods/expand_job.h"
#include "expansion/methods/source_read_end.h"
#include "expansion/core/append_target.h"
#include "expansion/source/source_row.h"
#include "expansion/source/source_row_reader.h"
#include "sqlite/statement_handle.h"
#include "expansion/values/sql_affinity.h"

#include <utility>
#include <vector>

namespace {

// The row's values as text, as sqlite3_exec hands them to its callback; false
// when SQLite had no memory for a text.
bool read_texts(sqlite3_stmt* stmt, std::vector<char*>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int column = static_cast<int>(i);
        texts[i] =
            reinterpret_cast<char*>(const_cast<unsigned char*>(sqlite3_column_text(stmt, column)));
        if (texts[i] == nullptr && sqlite3_column_type(stmt, column) != SQLITE_NULL) return false;
    }
    return true;
}

// One INSERT per position, from the row callback: every source value arrives
// as text, as sqlite3_exec would hand it.
class rows_method : public expansion_method {
public:
    rows_method(sqlite::sqlite_con& con, const run_params& params)
        : con_(con), insert_stmt_(con), reader_(params, read_again_) {}

    void prepare(const run_params& params, std::int64_t last_id) override {
        prepare_insert_statement(insert_stmt_, params.out_table, params.pos_col, params.copy_cols,
                                 params.exp_cols, params.verbose, params.out_id_col,
                                 params.rid_col, params.days_col);
        // The callback counts up from here (two's complement, below zero too).
        insert_stmt_.id_counter = static_cast<std::uint64_t>(last_id);
        // Whether each copy column's declared type lets plain integers be
        // bound as integers (expand_job::integer_copy).
        for (const std::string& type : params.copy_types) {
            integer_copy_.push_back(converts_integer_text(type));
        }
        job = make_expand_job(insert_stmt_, static_cast<std::uint32_t>(params.copy_cols.size()),
                              static_cast<std::uint32_t>(params.exp_cols.size()),
                              integer_copy_.data(), std::move(job.findings));
        job.reader = &reader_;
        job.reports_in_words = params.checked_values;
        range_.size_expansions(params.exp_cols.size());
        job.range = &range_;
        job.ids_left = ids_left(last_id);
        job.counts_changes = params.target.has_triggers;
    }

    // sqlite3_exec's loop, with the statement at hand: the callback reads the
    // texts of every row, and the typed value where a text is not the value.
    bool run(const std::string& query) override {
        int result = SQLITE_OK;
        const sqlite::statement_handle source = sqlite::prepare_statement(con_.db, query, result);
        bool stopped = false;
        if (result == SQLITE_OK) {
            sqlite3_stmt* stmt = source.get();
            const int columns = sqlite3_column_count(stmt);
            std::vector<char*> texts(static_cast<std::size_t>(columns));
            job.source = stmt;
            while (!stopped && (result = sqlite3_step(stmt)) == SQLITE_ROW) {
                if (!read_texts(stmt, texts)) {
                    result = SQLITE_NOMEM;
                    break;
                }
                stopped = expand_callback(&job, columns, texts.data(), nullptr) != 0;
            }
            job.source = nullptr;
        }
        return end_source_read(con_, query, result, stopped, sqlite3_errmsg(con_.db));
    }

private:
    sqlite::sqlite_con& con_;
    // Finalized when the method is destroyed, which the run does before it closes.
    sqlite::sqlite_stmt insert_stmt_;
    std::vector<char> integer_copy_;
    // The pass over the source has counted and refused what the reader finds:
    // the callback's second reading counts into a record of its own.
    run_findings read_again_;
    source_row_reader reader_;
    source_row range_;
};

}  // namespace

std::unique_ptr<expansion_method> make_rows_method(sqlite::sqlite_con& con,
                                                   const run_params& params) {
    return std::make_unique<rows_method>(con, params);
}
