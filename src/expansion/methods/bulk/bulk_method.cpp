#include "expansion/methods/bulk/bulk_method.h"

#include "expansion/methods/bulk/bulk_writer.h"
#include "expansion/methods/in_sqlite/one_statement.h"
#include "expansion/methods/in_sqlite/one_statement_choice.h"
#include "expansion/methods/expand_job.h"
#include "expansion/methods/interrupt_tick.h"
#include "expansion/methods/row_reports.h"
#include "expansion/methods/source_read_end.h"
#include "expansion/core/append_target.h"
#include "expansion/source/source_row_reader.h"
#include "sqlite/statement_handle.h"
#include "sqlite/statement_status.h"

#include <utility>
#include <vector>

namespace {

// Whether this run writes with one statement inside SQLite: where that is
// exact, when the ranges are short or the run asks for it; and for days of
// text and periods, whose values differ from row to row, which the writer's
// statements of many rows cannot share (twice as fast for stays of 30 days).
bool writes_in_sqlite(sqlite::sqlite_con& con, const run_params& params) {
    if (params.way == write_way::writer || !one_statement_is_exact(con, params)) return false;
    return params.way == write_way::one_statement ||
           params.positions == position_kind::iso_days || varying_values(params) ||
           source_ranges_are_short(con, params);
}

// Reads the source through a prepared statement with SQLite's typed values and
// writes all positions of a source row with one statement step (bulk_writer);
// or, for short ranges, has SQLite do the whole expansion (one_statement).
class bulk_method : public expansion_method {
public:
    bulk_method(sqlite::sqlite_con& con, const run_params& params)
        : con_(con),
          params_(params),
          writer_(con, params),
          exp_values_(params.exp_cols.size()) {}

    void prepare(const run_params&, std::int64_t last_id) override {
        job = make_expand_job(writer_.prepare(last_id),
                              static_cast<std::uint32_t>(params_.copy_cols.size()),
                              static_cast<std::uint32_t>(params_.exp_cols.size()), nullptr,
                              std::move(job.findings));
        job.reports_in_words = params_.checked_values;
        reader_ = std::make_unique<source_row_reader>(params_, job.findings);
        job.ids_left = ids_left(last_id);
        if (writes_in_sqlite(con_, params_)) {
            in_sqlite_ = std::make_unique<one_statement>(con_, *reader_, job);
        }
    }

    bool run(const std::string& query) override {
        bool stopped = false;
        std::string message;
        const int result = in_sqlite_ ? in_sqlite_->run(job, stopped, message)
                                      : read_and_write_all(query, stopped, message);
        // A refused value is the run's error alone, without the log line of a stopped query.
        if (!job.findings.refusal.empty()) {
            con_.last_result = SQLITE_ABORT;
            return false;
        }
        if (params_.verbose) print_statement_counts();
        return end_source_read(con_, query, result, stopped, message);
    }

    bool reads_query() const override { return !in_sqlite_; }

private:
    // While the pass's statements are still there to ask: a statement that
    // SQLite prepares again on every step costs more than its writes.
    void print_statement_counts() const {
        if (!in_sqlite_) {
            r_print("[expand_table] Multi-row insert statements prepared: " +
                    std::to_string(writer_.multi_row_statements()) + ".\n");
        }
        const sqlite::statement_status status = sqlite::live_statement_status(con_.db);
        r_print("[expand_table] Statements: " + std::to_string(status.statements) +
                ", runs: " + std::to_string(status.runs) +
                ", prepared again by SQLite: " + std::to_string(status.reprepares) + ".\n");
    }

    // The writer's way: every source row through the API. SQLite's result of
    // the source query, and its message.
    int read_and_write_all(const std::string& query, bool& stopped, std::string& message) {
        int result = SQLITE_OK;
        const sqlite::statement_handle source = sqlite::prepare_statement(con_.db, query, result);
        if (result == SQLITE_OK) {
            while ((result = sqlite3_step(source.get())) == SQLITE_ROW) {
                if (!read_and_write(source.get())) {
                    stopped = true;
                    break;
                }
            }
        }
        // The source's error, before a write could replace it. The rows held
        // for a batch are written only when the source was read to its end:
        // a run whose query failed is rolled back anyway.
        message = sqlite3_errmsg(con_.db);
        if (!stopped && result == SQLITE_DONE && !writer_.flush(job)) stopped = true;
        return result;
    }

    // One source row: false when the run must stop.
    bool read_and_write(sqlite3_stmt* source) {
        // Asking R moves the progress bar: the rows held for a batch first.
        if (job.interrupt_countdown <= 1 && !writer_.flush(job)) return false;
        if (interrupt_due(job)) return false;
        sqlite3_value* const first = sqlite3_column_value(source, 1);
        sqlite3_value* const last = sqlite3_column_value(source, 2);
        if (skips_null_bound(params_, first, last)) {
            // The held rows' failures are logged before this row's line.
            if (job.findings.null_bound_rows < reported_failures && !writer_.flush(job)) {
                return false;
            }
            report_null_bound(job, con_.log_stream,
                              reader_->row_name(sqlite3_column_value(source, 0)));
            return true;
        }
        source_row& row = writer_.next_row();
        const int exp_first = static_cast<int>(job.exp_col_first);
        for (std::size_t i = 0; i < exp_values_.size(); ++i) {
            exp_values_[i] = sqlite3_column_value(source, exp_first + static_cast<int>(i));
        }
        sqlite3_value* const id = sqlite3_column_value(source, 0);
        if (!reader_->read_row(id, first, last, exp_values_.data(), row)) return false;
        reader_->read_rid(id, row.rid);
        row.read_copies(source, 3);
        return writer_.write(job);
    }

    sqlite::sqlite_con& con_;
    const run_params& params_;
    bulk_writer writer_;
    // Made with the job, whose findings it counts into.
    std::unique_ptr<source_row_reader> reader_;
    // The present source row's expansion values, as the reader hands them on.
    std::vector<sqlite3_value*> exp_values_;
    // Declared last: its statement is finalized before the writer's.
    std::unique_ptr<one_statement> in_sqlite_;
};

}  // namespace

std::unique_ptr<expansion_method> make_bulk_method(sqlite::sqlite_con& con,
                                                   const run_params& params) {
    return std::make_unique<bulk_method>(con, params);
}
