#include "expansion/methods/bulk/bulk_method.h"

#include "expansion/methods/bulk/bulk_writer.h"
#include "expansion/methods/row_reports.h"
#include "expansion/methods/source_read_end.h"
#include "expansion/run/checked_values.h"
#include "expansion/values/calendar_date.h"
#include "expansion/values/number_text.h"
#include "expansion/values/range_span.h"
#include "sqlite/statement_handle.h"
#include "expansion/methods/interrupt_tick.h"

#include <iterator>

namespace {

// Reads an integer of the source as the rows method reads the text that
// sqlite3_exec makes of it; integers directly, which gives the same number.
// Each column is fetched once as a value: every column call into SQLite costs
// a full API entry, the value's own accessors do not.
std::int64_t source_integer(sqlite3_value* value, int type) {
    if (type == SQLITE_INTEGER) return sqlite3_value_int64(value);
    return read_integer(reinterpret_cast<const char*>(sqlite3_value_text(value)));
}

// A range bound as the rows method reads it: integers and whole REALs as
// their number, anything else by the leading digits of its text.
std::int64_t source_bound(sqlite3_value* value, int type) {
    std::int64_t bound;
    if (type == SQLITE_FLOAT && whole_integer(sqlite3_value_double(value), bound)) return bound;
    return source_integer(value, type);
}

// An expansion value as a double: a REAL exactly, an INTEGER as its nearest
// double (which strtod gives its text too), anything else read from its text
// as the rows method reads it.
double source_double(sqlite3_value* value, int type) {
    switch (type) {
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(value));
    default:
        return read_double(reinterpret_cast<const char*>(sqlite3_value_text(value)));
    }
}

// Reads the source through a prepared statement with SQLite's typed values and
// writes all positions of a source row with one statement step (bulk_writer).
class bulk_method : public expansion_method {
public:
    bulk_method(sqlite::sqlite_con& con, const run_params& params)
        : con_(con),
          params_(params),
          writer_(con, params),
          exact_ids_(params.checked_values),
          dates_(params.date_positions) {}

    void prepare(const run_params&) override {
        job = make_expand_job(writer_.prepare(), static_cast<std::uint32_t>(params_.copy_cols.size()),
                              static_cast<std::uint32_t>(params_.exp_cols.size()));
    }

    bool run(const std::string& query) override {
        int result = SQLITE_OK;
        const sqlite::statement_handle source = sqlite::prepare_statement(con_.db, query, result);
        bool stopped = false;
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
        const std::string message = sqlite3_errmsg(con_.db);
        if (!stopped && result == SQLITE_DONE && !writer_.flush(job)) stopped = true;
        // A refused value is the run's error alone, without the log line of a stopped query.
        if (!job.refusal.empty()) {
            con_.last_result = SQLITE_ABORT;
            return false;
        }
        return end_source_read(con_, query, result, stopped, message);
    }

private:
    // A range bound: a number as source_bound reads it, or the day of a date.
    std::int64_t source_position(sqlite3_value* value, int type) const {
        if (!dates_) return source_bound(value, type);
        // The pass over the source has read every bound as a date already.
        std::int64_t day = 0;
        read_iso_date(reinterpret_cast<const char*>(sqlite3_value_text(value)), day);
        return day;
    }

    // One source row: false when the run must stop.
    bool read_and_write(sqlite3_stmt* source) {
        // Asking R moves the progress bar: the rows held for a batch first.
        if (job.interrupt_countdown <= 1 && !writer_.flush(job)) return false;
        if (interrupt_due(job)) return false;
        sqlite3_value* const first = sqlite3_column_value(source, 1);
        sqlite3_value* const last = sqlite3_column_value(source, 2);
        const int first_type = sqlite3_value_type(first);
        const int last_type = sqlite3_value_type(last);
        if (first_type == SQLITE_NULL || last_type == SQLITE_NULL) {
            // The held rows' failures are logged before this row's line.
            if (job.null_bound_rows < reported_failures && !writer_.flush(job)) return false;
            const unsigned char* id = sqlite3_column_text(source, 0);
            report_null_bound(job, con_.log_stream, reinterpret_cast<const char*>(id));
            return true;
        }
        bulk_row& row = writer_.next_row();
        row.first = source_position(first, first_type);
        row.last = source_position(last, last_type);
        sqlite3_value* const id = sqlite3_column_value(source, 0);
        if (exact_ids_) {
            // The R function's rid keeps the id column's value exactly.
            row.rid.read(id);
        } else {
            const int id_type = sqlite3_value_type(id);
            row.rid.set_integer(id_type != SQLITE_NULL,
                                id_type != SQLITE_NULL ? source_integer(id, id_type) : 0);
        }
        const double positions = range_positions(row.first, row.last);
        const int exp_first = static_cast<int>(job.exp_col_first);
        for (std::size_t i = 0; i < row.exp.size(); ++i) {
            sqlite3_value* const value = sqlite3_column_value(source, exp_first + static_cast<int>(i));
            const int type = sqlite3_value_type(value);
            if ((type == SQLITE_TEXT || type == SQLITE_BLOB) && exact_ids_ &&
                !is_number_value(value, type)) {
                // Refused here rather than in the pass over the source, which
                // would read every expansion value once more; the run rolls back.
                job.refusal = expansion_value_refusal(source, exp_first + static_cast<int>(i),
                                                      *std::next(params_.exp_cols.begin(), i));
                return false;
            }
            row.exp_present[i] = type != SQLITE_NULL;
            if (row.exp_present[i]) row.exp[i] = source_double(value, type) / positions;
        }
        row.read_copies(source, 3);
        return writer_.write(job);
    }

    sqlite::sqlite_con& con_;
    const run_params& params_;
    bulk_writer writer_;
    // The R function's reading (run_params::checked_values): exact ids, and
    // expansion values refused that are no numbers.
    const bool exact_ids_;
    const bool dates_;
};

}  // namespace

std::unique_ptr<expansion_method> make_bulk_method(sqlite::sqlite_con& con,
                                                   const run_params& params) {
    return std::make_unique<bulk_method>(con, params);
}
