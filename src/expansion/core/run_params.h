#ifndef QUORVANE_EXPANSION_CORE_RUN_PARAMS_H
#define QUORVANE_EXPANSION_CORE_RUN_PARAMS_H

#include "expansion/core/append_target.h"
#include "expansion/values/calendar_period.h"
#include "sqlite/sqlite_con.h"

#include <cstdint>
#include <list>
#include <string>

// How the output rows are written: one INSERT step per position from the
// text of each source row, or the bulk method's typed reading.
enum class method_kind { rows, bulk };

// Which way the bulk method writes: the one it chooses (one statement inside
// SQLite where that is exact and the ranges are short, else its writer), or
// one of the two, wherever that is exact (the tests hold it to one).
enum class write_way { chosen, writer, one_statement };

// What the positions of a run are: integers (dates stored as numbers too), or
// calendar days read from and written as ISO date text.
enum class position_kind { numbers, iso_days };

// Which ends of a range are its own: both, [first, last) or (first, last].
enum class interval_ends { both, left, right };

// The checked arguments of one call, as plain strings.
struct run_params {
    std::string db_path;
    std::string source_table;
    std::string out_table;
    std::string begin_col;
    std::string end_col;
    std::string pos_col;
    std::list<std::string> copy_cols;
    std::list<std::string> copy_types;
    std::list<std::string> exp_cols;
    bool verbose = false;
    // Asked for by the R function only; the .Call entry point keeps the defaults.
    bool progress = false;
    method_kind method = method_kind::rows;
    write_way way = write_way::chosen;
    // Adds to an existing output table instead of replacing it.
    bool append = false;
    // Refuses an existing output table instead of replacing it (the R
    // function without overwrite or append).
    bool keep_existing = false;
    // The R function when quiet: the log's reports of failed inserts and
    // skipped rows go into the warning instead of onto the console.
    bool reports_in_warning = false;
    // The R function's log: each line on the console when it happens (the
    // entry point's log arrives when the run ends), each setting once, the
    // source query only when it is what runs.
    bool live_log = false;
    // PRAGMA synchronous during the run (0 off, 2 full), and the run's page
    // cache in KiB (0: SQLite's own).
    int synchronous = 0;
    int cache_kib = 0;

    // Set by the R function only; the .Call entry point keeps these defaults.
    // The source column whose values identify a row and become rid, with
    // the type rid is declared with.
    std::string id_col = "id";
    std::string rid_type = "INTEGER";
    // The output table's names for its running id and for the source's ids.
    std::string out_id_col = "id";
    std::string rid_col = "rid";
    // How long one wait for a lock held by another connection may last.
    std::int64_t lock_wait_ms = sqlite::sqlite_con::BUSY_TIMEOUT_MS;
    // The begin column's declared type: the position column's, when the
    // positions are dates or the type is DATE.
    std::string begin_type;
    // The end column's declared type, which (like the begin column's) may
    // say that its numbers are instants.
    std::string end_type;
    // The R function's reading of the source (source_row_reader.h): ISO dates
    // as bounds give days, number texts are numbers, and bounds, ids (for
    // "rows") and expansion values that cannot be read as such are refused
    // before anything changes.
    bool checked_values = false;

    // The R function's calendar: the unit of the output rows, the ends that
    // count, and a window (both ends included) outside which nothing is
    // written, which also closes the ranges that a NULL bound leaves open.
    // days_col names the column of each output row's days ("": none); digits
    // (from 0) rounds the expansion values' parts so that they sum exactly.
    period_unit unit = period_unit::day;
    interval_ends closed = interval_ends::both;
    bool has_window = false;
    std::int64_t window_first = 0;
    std::int64_t window_last = 0;
    // The window's bounds are days (else numbers): the run's positions must be too.
    bool window_dates = false;
    std::string days_col;
    int digits = -1;
    // The most output rows that the run may write.
    std::int64_t max_rows = INT64_MAX;

    // Set by the run from the first source row that expands
    // (read_position_kind), and that row as messages name it, for the
    // messages of rows of the other kind.
    position_kind positions = position_kind::numbers;
    std::string first_row_name;
    // Set by the append check: the existing output table that the run adds to.
    append_target target;
};

// Whether an output row's values depend on more than its source row: each
// period's days and share, or parts rounded to digits.
inline bool varying_values(const run_params& params) {
    return params.unit != period_unit::day || params.digits >= 0;
}

// The position column's declared type in the output table.
std::string position_type(const run_params& params);

// For a source without a row that has both bounds, where read_position_kind
// finds nothing: the positions are days when the begin column declares a type
// of TEXT affinity, as the bounds that such a column holds expand as dates only.
void read_declared_position_kind(run_params& params);

// Refuses, with expansion_error, parameters that would destroy the source table
// or let a type text rewrite the CREATE TABLE statement.
void check_run_params(const run_params& params);

#endif
