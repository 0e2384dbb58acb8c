#include "expansion/expansion.h"
#include "expansion/methods/row_reports.h"
#include "expansion/methods/interrupt_tick.h"
#include "expansion/values/calendar_date.h"
#include "expansion/values/number_text.h"
#include "expansion/source/source_row_reader.h"
#include "expansion/values/shown_value.h"
#include "expansion/values/range_span.h"
#include "expansion/methods/bind_period_values.h"
#include "expansion/source/period_values.h"
#include "expansion/source/source_row.h"
#include "expansion/core/lock_wait_policy.h"
#include "rconsole/rconsole.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace {

bool is_real(const expand_job& job, std::uint32_t column) {
    return job.source != nullptr &&
           sqlite3_column_type(job.source, static_cast<int>(column)) == SQLITE_FLOAT;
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

// An expansion value from its text; where the text overflows, from the REAL itself.
double read_expansion_value(const expand_job& job, const char* text, std::uint32_t column) {
    return source_row_reader::read_expansion_text(text, job.source, static_cast<int>(column));
}

bool writes_days(const expand_job& job) {
    return job.reader != nullptr && job.reader->params().positions == position_kind::iso_days;
}

// The output row of position k as a report in words names it.
std::string failed_row(const expand_job& job, std::int64_t k) {
    char day[iso_date_size];
    if (writes_days(job)) write_iso_date(k, day);
    return "position " + (writes_days(job) ? std::string(day) : std::to_string(k)) + " of " +
           job.reader->row_name(sqlite3_column_value(job.source, 0));
}

// sqlite_stmt::step without its error line, which record_failed_insert writes
// for as many failures as a run reports. False when the run must stop.
bool insert(expand_job& job, sqlite::sqlite_stmt& stmt, bool runnable, std::int64_t k) {
    if (!runnable) {
        // The statement reports why it cannot run.
        if (!stmt.step()) {
            stmt.con.log_stream << "[expand_table.expand_callback] Step error!";
            if (job.findings.failed_inserts++ == 0)
                job.first_failure = "the insert statement cannot run";
        }
        return true;
    }
    int result = sqlite3_step(stmt.stmt);
    if (result != SQLITE_DONE) {
        // A failed statement refuses new bindings until it is reset, and
        // would run the failed row's values again in place of the next ones.
        sqlite3_reset(stmt.stmt);
        return record_failed_insert(job, stmt, result, "[sqlite_stmt] step error: ",
                                    [&job, k] { return failed_row(job, k); });
    }
    // A trigger's RAISE(IGNORE) drops the row, and the step is still done.
    if (job.counts_changes && sqlite3_changes(stmt.con.db) == 0) ++job.findings.ignored_rows;
    result = sqlite3_reset(stmt.stmt);
    if (result != SQLITE_OK) {
        return record_failed_insert(job, stmt, result, "[sqlite_stmt] step reset error: ",
                                    [&job, k] { return failed_row(job, k); });
    }
    return true;
}

// The row's range as the run's reader reads it (the pass over the source has
// refused what it refuses and counted what it counts), or from the texts
// alone.
void read_range(const expand_job& job, char** argv, source_row& row) {
    // An open range's NULL bound has no text: the typed reading closes it.
    const bool texts = argv[1] != nullptr && argv[2] != nullptr;
    if (job.reader != nullptr && texts && job.reader->read_plain_texts(argv[1], argv[2], row)) {
        return;
    }
    if (job.reader == nullptr || job.source == nullptr) {
        row.set_plain_range(source_row_reader::read_text_bound(argv[1]),
                            source_row_reader::read_text_bound(argv[2]));
        return;
    }
    job.reader->read_range(sqlite3_column_value(job.source, 0),
                           sqlite3_column_value(job.source, 1),
                           sqlite3_column_value(job.source, 2), row);
}

// The bounds that the run skips a row for: NULL, unless a window closes it.
bool skips_row(const expand_job& job, char** argv) {
    const bool open = argv[1] == nullptr || argv[2] == nullptr;
    return open && (job.reader == nullptr || !job.reader->params().has_window);
}

// The row with a NULL bound as messages name it; from its text alone for a
// caller without the source statement.
std::string null_bound_row(const expand_job& job, char** argv) {
    if (job.reader != nullptr && job.source != nullptr) {
        return job.reader->row_name(sqlite3_column_value(job.source, 0));
    }
    return "source row " + (argv[0] != nullptr ? shown_text(argv[0]) : std::string("NULL"));
}

bool has_days_column(const expand_job& job) {
    return job.reader != nullptr && !job.reader->params().days_col.empty();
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

    if (skips_row(job, argv)) {
        report_null_bound(job, stmt.con.log_stream, null_bound_row(job, argv));
        return 0;
    }
    // A job without a row of its own (made by hand, as the C++ tests do)
    // reads the range alone.
    std::optional<source_row> range_only;
    source_row& row = job.range != nullptr ? *job.range : range_only.emplace();
    read_range(job, argv, row);
    // What is the same for every position is bound once; the bindings survive
    // each step's reset.
    if (argv[0] == nullptr) {
        stmt.bind_null(2);
    } else {
        stmt.bind_int(2, job.reader != nullptr ? job.reader->rows_id_of(argv[0], job.source)
                                               : read_integer(argv[0]));
    }
    for (std::uint32_t j = 3; j < job.exp_col_first; ++j) {
        bind_copy_value(job, stmt, j, argv[j],
                        job.integer_copy != nullptr && job.integer_copy[j - 3]);
    }
    for (std::uint32_t j = job.exp_col_first; j <= job.exp_col_last; ++j) {
        const std::size_t column = j - job.exp_col_first;
        const bool present = argv[j] != nullptr;
        const double total = present ? read_expansion_value(job, argv[j], j) : 0;
        if (job.range != nullptr) {
            row.exp_present[column] = present;
            row.exp_total[column] = total;
            row.exp[column] = total / row.range_days;
        }
        if (present) {
            stmt.bind_double(j + 1, total / row.range_days);
        } else {
            stmt.bind_null(j + 1);
        }
    }
    if (job.range != nullptr && job.reader != nullptr && job.reader->params().digits >= 0) {
        round_parts(job.reader->params(), row);
    }
    // A day's period has one day; other periods bind their own below.
    if (has_days_column(job)) stmt.bind_int(static_cast<int>(job.exp_col_last) + 2, 1);
    const std::int64_t first = row.first;
    const std::int64_t last = row.last;
    if (first > last) return 0;

    // The statement's checks, made once per source row rather than per position.
    const bool runnable = stmt.runnable();
    const bool days = writes_days(job);
    const bool varying = job.range != nullptr && job.reader != nullptr &&
                         varying_values(job.reader->params());
    for (std::int64_t k = first;; ++k) {
        // Past the largest integer the ids would go on below zero.
        if (static_cast<std::uint64_t>(job.row_count) >= job.ids_left) {
            job.ids_ran_out = true;
            return 1;
        }
        const auto id = static_cast<sqlite3_int64>(++stmt.id_counter);
        if (varying) {
            const run_params& params = job.reader->params();
            stmt.bind_int(1, id);
            if (days) {
                bind_day(stmt, period_position(params, k));
            } else {
                stmt.bind_int(3, period_position(params, k));
            }
            bind_period_values(stmt.stmt, params, row, k, static_cast<int>(job.exp_col_first) + 1);
        } else if (days) {
            stmt.bind_int(1, id);
            bind_day(stmt, k);
        } else if (runnable) {
            stmt.bind_int_prepared(1, id);
            stmt.bind_int_prepared(3, k);
        } else {
            stmt.bind_int(1, id);
            stmt.bind_int(3, k);
        }
        if (!insert(job, stmt, runnable, k)) return 1;
        ++job.row_count;
        if (lock_wait_ended(stmt.con)) return 1;
        // Compared before the increment, so that a range ending at the largest
        // integer ends too.
        if (k == last) break;
        if (interrupt_due(job)) return 1;
    }
    return 0;
}
