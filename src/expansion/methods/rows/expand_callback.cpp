#include "expansion/expansion.h"
#include "expansion/methods/row_reports.h"
#include "expansion/methods/interrupt_tick.h"
#include "expansion/values/calendar_date.h"
#include "expansion/values/number_text.h"
#include "expansion/values/range_span.h"
#include "expansion/run/lock_wait_policy.h"
#include "rconsole/rconsole.h"

#include <cmath>
#include <cstring>

namespace {

bool is_real(const expand_job& job, std::uint32_t column) {
    return job.source != nullptr &&
           sqlite3_column_type(job.source, static_cast<int>(column)) == SQLITE_FLOAT;
}

// A range bound: the text of an INTEGER, the usual bound, directly; a whole
// REAL as its number, since its text from 1e15 on ("1.0e+15") does not begin
// with it; anything else by its leading digits.
std::int64_t read_bound(const expand_job& job, const char* text, std::uint32_t column) {
    std::int64_t value;
    if (plain_integer(text, value)) return value;
    if (is_real(job, column) &&
        whole_integer(sqlite3_column_double(job.source, static_cast<int>(column)), value)) {
        return value;
    }
    return read_integer(text);
}

// SQLite's text of the REALs next to the largest double, whose 15 digits are
// beyond it: read as text, a finite value would become infinite.
bool overflowing_text(const char* text) {
    if (*text == '-') ++text;
    return std::strcmp(text, "1.79769313486232e+308") == 0;
}

// Copy values are bound as text, which SQLite would convert to the column's
// affinity at every insert. Where that conversion is known to give the plain
// integer, the integer is bound instead, once per source row; a REAL whose
// text overflows, as its value.
void bind_copy_value(const expand_job& job, sqlite::sqlite_stmt& stmt, std::uint32_t column,
                     const char* text, bool integer_column) {
    const int position = static_cast<int>(column) + 1;
    std::int64_t value;
    if (integer_column && text != nullptr && plain_integer(text, value)) {
        stmt.bind_int(position, value);
    } else if (text != nullptr && overflowing_text(text) && is_real(job, column)) {
        stmt.bind_double(position, sqlite3_column_double(job.source, static_cast<int>(column)));
    } else {
        stmt.bind_text(position, text);
    }
}

// An expansion value read from its text; where the text overflows, from the
// REAL itself.
double read_expansion_value(const expand_job& job, const char* text, std::uint32_t column) {
    const double value = read_double(text);
    if (std::isinf(value) && is_real(job, column)) {
        return sqlite3_column_double(job.source, static_cast<int>(column));
    }
    return value;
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
    // A trigger's RAISE(IGNORE) drops the row, and the step is still done.
    if (sqlite3_changes(stmt.con.db) == 0) ++job.ignored_rows;
    result = sqlite3_reset(stmt.stmt);
    if (result != SQLITE_OK) {
        return record_failed_insert(job, stmt, result, "[sqlite_stmt] step reset error: ");
    }
    return true;
}

// A range bound as read_bound reads it, or the day of a date.
std::int64_t read_position(const expand_job& job, const char* text, std::uint32_t column) {
    if (!job.date_positions) return read_bound(job, text, column);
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
    const std::int64_t first = read_position(job, argv[1], 1);
    const std::int64_t last = read_position(job, argv[2], 2);
    const double positions = range_positions(first, last);
    // What is the same for every position is bound once; the bindings survive
    // each step's reset.
    if (argv[0] != nullptr) {
        stmt.bind_int(2, read_integer(argv[0]));
    } else {
        stmt.bind_null(2);
    }
    for (std::uint32_t j = 3; j < job.exp_col_first; ++j) {
        bind_copy_value(job, stmt, j, argv[j],
                        job.integer_copy != nullptr && job.integer_copy[j - 3]);
    }
    for (std::uint32_t j = job.exp_col_first; j <= job.exp_col_last; ++j) {
        if (argv[j] != nullptr) {
            stmt.bind_double(j + 1, read_expansion_value(job, argv[j], j) / positions);
        } else {
            stmt.bind_null(j + 1);
        }
    }
    if (first > last) return 0;

    // The statement's checks, made once per source row rather than per position.
    const bool runnable = stmt.runnable();
    for (std::int64_t k = first;; ++k) {
        // Past the largest integer the ids would go on below zero.
        if (static_cast<std::uint64_t>(job.row_count) >= job.ids_left) {
            job.ids_ran_out = true;
            return 1;
        }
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
