#include "expansion/bulk_method.h"

#include "expansion/bulk_writer.h"
#include "expansion/insert_failure.h"
#include "expansion/number_text.h"
#include "expansion/run_checks.h"

namespace {

// Reads an integer of the source as the rows method reads the text that
// sqlite3_exec makes of it; integers directly, which gives the same number.
// Each value's type is read once: every column call into SQLite costs a full
// API entry.
std::int64_t source_integer(sqlite3_stmt* source, int column, int type) {
    if (type == SQLITE_INTEGER) {
        return sqlite3_column_int64(source, column);
    }
    return read_integer(reinterpret_cast<const char*>(sqlite3_column_text(source, column)));
}

// An expansion value as a double: a REAL exactly, an INTEGER as its nearest
// double (which strtod gives its text too), anything else read from its text
// as the rows method reads it.
double source_double(sqlite3_stmt* source, int column, int type) {
    switch (type) {
    case SQLITE_FLOAT:
        return sqlite3_column_double(source, column);
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_column_int64(source, column));
    default:
        return read_double(reinterpret_cast<const char*>(sqlite3_column_text(source, column)));
    }
}

// Reads the source through a prepared statement with SQLite's typed values and
// writes all positions of a source row with one statement step (bulk_writer).
class bulk_method : public expansion_method {
public:
    bulk_method(sqlite::sqlite_con& con, const run_params& params)
        : con_(con), params_(params), writer_(con, params) {}

    void prepare(const run_params&) override {
        job = make_expand_job(writer_.prepare(), static_cast<std::uint32_t>(params_.copy_cols.size()),
                              static_cast<std::uint32_t>(params_.exp_cols.size()));
    }

    bool run(const std::string& query) override {
        sqlite3_stmt* source = nullptr;
        int result = sqlite3_prepare_v2(con_.db, query.c_str(), -1, &source, nullptr);
        bool stopped = false;
        if (result == SQLITE_OK) {
            while ((result = sqlite3_step(source)) == SQLITE_ROW) {
                if (!read_and_write(source)) {
                    stopped = true;
                    break;
                }
            }
        }
        // The source's error, before the rows held for a batch are written:
        // the run keeps those rows even when the query failed.
        std::string message = sqlite3_errmsg(con_.db);
        if (!stopped && !writer_.flush(job)) stopped = true;
        con_.last_result = stopped ? SQLITE_ABORT : (result == SQLITE_DONE ? SQLITE_OK : result);
        // The words of sqlite3_exec, which the rows method reads with, so that
        // a failed or stopped query shows alike whichever method ran.
        if (stopped) message = "query aborted";
        sqlite3_finalize(source);
        if (con_.last_result == SQLITE_OK) return true;
        con_.log_stream << "[sqlite_con] exec_callback ERROR: " << message << "\n" << query << "\n";
        return false;
    }

private:
    // One source row: false when the run must stop.
    bool read_and_write(sqlite3_stmt* source) {
        // Asking R moves the progress bar: the rows held for a batch first.
        if (job.interrupt_countdown <= 1 && !writer_.flush(job)) return false;
        if (interrupt_due(job)) return false;
        const int first_type = sqlite3_column_type(source, 1);
        const int last_type = sqlite3_column_type(source, 2);
        if (first_type == SQLITE_NULL || last_type == SQLITE_NULL) {
            // The held rows' failures are logged before this row's line.
            if (job.null_bound_rows < reported_failures && !writer_.flush(job)) return false;
            if (++job.null_bound_rows <= reported_failures) {
                const unsigned char* id = sqlite3_column_text(source, 0);
                con_.log_stream << "[expand_table.expand_callback] NULL range bound in source row "
                                << (id ? reinterpret_cast<const char*>(id) : "NULL")
                                << "; row skipped.\n";
            }
            return true;
        }
        bulk_row& row = writer_.next_row();
        row.first = source_integer(source, 1, first_type);
        row.last = source_integer(source, 2, last_type);
        const int id_type = sqlite3_column_type(source, 0);
        row.has_rid = id_type != SQLITE_NULL;
        if (row.has_rid) row.rid = source_integer(source, 0, id_type);
        const double positions = static_cast<double>(static_cast<std::uint64_t>(row.last) -
                                                     static_cast<std::uint64_t>(row.first) + 1);
        const int exp_first = static_cast<int>(job.exp_col_first);
        for (std::size_t i = 0; i < row.exp.size(); ++i) {
            const int column = exp_first + static_cast<int>(i);
            const int type = sqlite3_column_type(source, column);
            row.exp_present[i] = type != SQLITE_NULL;
            if (row.exp_present[i]) row.exp[i] = source_double(source, column, type) / positions;
        }
        row.read_copies(source, 3);
        return writer_.write(job);
    }

    sqlite::sqlite_con& con_;
    const run_params& params_;
    bulk_writer writer_;
};

}  // namespace

std::unique_ptr<expansion_method> make_bulk_method(sqlite::sqlite_con& con,
                                                   const run_params& params) {
    return std::make_unique<bulk_method>(con, params);
}
