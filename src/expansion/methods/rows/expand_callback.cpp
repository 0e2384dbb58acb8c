#include "expansion/expansion.h"
#include "expansion/methods/row_reports.h"
#include "expansion/methods/interrupt_tick.h"
#include "expansion/values/calendar_date.h"
#include "expansion/values/number_text.h"
#include "expansion/values/range_span.h"
#include "expansion/run/lock_wait_policy.h"
#include "rconsole/rconsole.h"


namespace {

// Copy values are bound as text, which SQLite would convert to the column's
// affinity at every insert. Where that conversion is known to give the plain
// integer, the integer is bound instead, once per source row.
void bind_copy_value(sqlite::sqlite_stmt& stmt, int position, const char* text,
                     bool integer_column) {
    std::int64_t value;
    if (integer_column && text != nullptr && plain_integer(text, value)) {
        stmt.bind_int(position, value);
    } else {
        stmt.bind_text(position, text);
    }
}

// sqlite_stmt::step without its error line, which record_failed_insert writes
// for as many failures as a run reports. False when the run must stop.
bool insert(expand_job& job, sqlite::sqlite_stmt& stmt, bool runnable) {
    if (!runnable) {
        // The statement reports why it cannot run.
        if (!stmt.step()) {
            stmt.con.log_stream << "[expand_table.expand_callback] Step error!";
            if (job.failed_count++ == 0) job.first_failure = "the insert statement cannot run";
        }
        return true;
    }
    int result = sqlite3_step(stmt.stmt);
    if (result != SQLITE_DONE) {
        // A failed statement refuses new bindings until it is reset, and
        // would run the failed row's values again in place of the next ones.
        sqlite3_reset(stmt.stmt);
        return record_failed_insert(job, stmt, result, "[sqlite_stmt] step error: ");
    }
    result = sqlite3_reset(stmt.stmt);
    if (result != SQLITE_OK) {
        return record_failed_insert(job, stmt, result, "[sqlite_stmt] step reset error: ");
    }
    return true;
}

// A range bound: the leading digits of its text, or the day of a date.
std::int64_t read_position(const char* text, bool dates) {
    if (!dates) return read_integer(text);
    // The pass over the source has read every bound as a date already.
    std::int64_t day = 0;
    read_iso_date(text, day);
    return day;
}

void bind_day(sqlite::sqlite_stmt& stmt, std::int64_t day) {
    char text[iso_date_size];
    write_iso_date(day, text);
    stmt.bind_text(3, text);
}

}  // namespace

extern "C" int expand_callback(void* data, int, char** argv, char**) {
    expand_job& job = *static_cast<expand_job*>(data);
    sqlite::sqlite_stmt& stmt = *job.insert_stmt;
    // A non-zero result makes SQLite stop the query.
    if (interrupt_due(job)) return 1;

    if (argv[1] == nullptr || argv[2] == nullptr) {
        report_null_bound(job, stmt.con.log_stream, argv[0]);
        return 0;
    }
    const std::int64_t first = read_position(argv[1], job.date_positions);
    const std::int64_t last = read_position(argv[2], job.date_positions);
    const double positions = range_positions(first, last);
    // What is the same for every position is bound once; the bindings survive
    // each step's reset.
    if (argv[0] != nullptr) {
        stmt.bind_int(2, read_integer(argv[0]));
    } else {
        stmt.bind_null(2);
    }
    for (std::uint32_t j = 3; j < job.exp_col_first; ++j) {
        bind_copy_value(stmt, static_cast<int>(j + 1), argv[j],
                        job.integer_copy != nullptr && job.integer_copy[j - 3]);
    }
    for (std::uint32_t j = job.exp_col_first; j <= job.exp_col_last; ++j) {
        if (argv[j] != nullptr) {
            stmt.bind_double(j + 1, read_double(argv[j]) / positions);
        } else {
            stmt.bind_null(j + 1);
        }
    }
    if (first > last) return 0;

    // The statement's checks, made once per source row rather than per position.
    const bool runnable = stmt.runnable();
    for (std::int64_t k = first;; ++k) {
        const auto id = static_cast<sqlite3_int64>(++stmt.id_counter);
        if (job.date_positions) {
            stmt.bind_int(1, id);
            bind_day(stmt, k);
        } else if (runnable) {
            stmt.bind_int_prepared(1, id);
            stmt.bind_int_prepared(3, k);
        } else {
            stmt.bind_int(1, id);
            stmt.bind_int(3, k);
        }
        if (!insert(job, stmt, runnable)) return 1;
        ++job.row_count;
        if (lock_wait_ended(stmt.con)) return 1;
        // Compared before the increment, so that a range ending at the largest
        // integer ends too.
        if (k == last) break;
        if (interrupt_due(job)) return 1;
    }
    return 0;
}
