#ifndef QUORVANE_EXPANSION_SOURCE_SOURCE_ROW_READER_H
#define QUORVANE_EXPANSION_SOURCE_SOURCE_ROW_READER_H

#include "expansion/core/run_findings.h"
#include "expansion/core/run_params.h"
#include "expansion/source/source_row.h"
#include "expansion/values/number_text.h"
#include "sqlite/sqlite_con.h"

#include <cmath>
#include <cstdint>
#include <string>

// The one reading of a source row's cells, shared by every way of writing,
// the pass over the source and the progress bar's total, so that they all
// give the same rows.
//
// Bounds: an INTEGER as it is; a REAL that is a whole number as that number;
// anything else by the leading digits of its text (3.5 gives 3), counted as a
// fractional bound. With the R function's reading (run_params::checked_values)
// a TEXT bound must be an ISO date or a number text, which is read as the
// number SQLite's numeric affinity makes of it ('1e1' is 10); a BLOB, a NUL
// inside a text or any other text is refused, as is a row of a date and a
// number or of the other kind than the run's (run_params::positions).
// Expansion values: a number as a double, divided by the range's positions; a
// TEXT by its leading number (strtod); with the R function's reading, a BLOB
// or a TEXT that is no number text is refused. Rows of integers, the usual
// ones, cost a type test or two: what they need is inline.
//
// A refusal goes into the findings record with the R error's text; the
// caller stops the run. The reader does not own the parameters or the record.
// The id as the rows method of the R function writes it: an INTEGER, a whole
// REAL or an integer's own text as that integer (NULL as 0); false for any
// other id.
bool rows_id(sqlite3_value* id, std::int64_t& value);

class source_row_reader {
public:
    source_row_reader(const run_params& params, run_findings& findings);

    // The calendar (run_params: unit, closed, window) turns a range of
    // bounds into the periods to write and the days that divide its values;
    // a row that it leaves without periods is counted and gets first > last.

    // Reads a row whose bounds are both not NULL: its range into row.first
    // and row.last, counting an inverted or fractional range, then its
    // expansion values (exp: one per element of row.exp) divided over the
    // range. False for a row that the reading refuses.
    bool read_row(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                  sqlite3_value* const* exp, source_row& row);

    // As read_row, but with the range alone read: the expansion values are
    // only checked (the rows method's pass, whose writes read them as text).
    bool check_row(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                   sqlite3_value* const* exp, std::size_t exp_count, source_row& row);

    // The range alone (row's periods and days), as read_row reads and counts it.
    bool read_range(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                    source_row& row);

    // The periods and days of an inclusive range of bounds, as read_row
    // takes them; what the calendar leaves empty is counted.
    void apply_calendar(std::int64_t first, std::int64_t last, source_row& row);

    // The range from sqlite3_exec's texts where both bounds are plain
    // integers (the usual bounds), which every reading takes as those
    // numbers; false for any other, whose range is still to be read.
    bool read_plain_texts(const char* first, const char* last, source_row& row) {
        if (params_.positions != position_kind::numbers || !plain_integer(first, row.first) ||
            !plain_integer(last, row.last)) {
            return false;
        }
        if (plain_ranges_) {
            row.set_plain_range(row.first, row.last);
        } else {
            apply_calendar(row.first, row.last, row);
        }
        return true;
    }

    // The bounds from their texts alone, as sqlite3_exec hands them: the
    // entry point's reading, numbers by their leading digits; counts nothing.
    static std::int64_t read_text_bound(const char* text);

    // Whether a value could be expanded (read_row's check of expansion values,
    // refusal included), without reading it.
    bool check_expansion_value(sqlite3_value* id, sqlite3_value* value, std::size_t column);

    // An expansion value of the rows method from its text; a REAL whose
    // 15-digit text overflows, from column of the source statement (null:
    // the text alone), which is asked only then.
    static double read_expansion_text(const char* text, sqlite3_stmt* source, int column) {
        const double value = read_double(text);
        if (std::isinf(value) && source != nullptr &&
            sqlite3_column_type(source, column) == SQLITE_FLOAT) {
            return sqlite3_column_double(source, column);
        }
        return value;
    }

    // The id into rid: exactly as the source holds it (the R function), or
    // as the rows method reads it, an integer.
    void read_rid(sqlite3_value* id, source_value& rid) const;

    // The id that the rows method writes for a row whose id has the text
    // text: a plain integer as itself; with the R function's reading, the
    // whole number that the pass has checked (1e15, not the leading 1 of its
    // text "1.0e+15") from column 0 of source; else the text's leading digits.
    std::int64_t rows_id_of(const char* text, sqlite3_stmt* source) const {
        std::int64_t id = 0;
        if (plain_integer(text, id)) return id;
        if (source != nullptr && params_.checked_values &&
            rows_id(sqlite3_column_value(source, 0), id)) {
            return id;
        }
        return read_integer(text);
    }

    // The rows method reads ids as whole numbers: false, with the refusal,
    // for an id that it cannot read so.
    bool check_rows_id(sqlite3_value* id) {
        const int type = sqlite3_value_type(id);
        return type == SQLITE_INTEGER || type == SQLITE_NULL || check_other_id(id);
    }

    // The row as messages name it: source_row_name with the R function's
    // reading, else "source row " and its row_id_text.
    std::string row_name(sqlite3_value* id) const;

    const run_params& params() const { return params_; }

private:
    bool check_other_id(sqlite3_value* id);
    bool range_of(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                  source_row& row);
    bool read_other_bounds(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                           std::int64_t& first_position, std::int64_t& last_position);
    bool check_bound_kinds(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                           bool dates);
    bool refuse(const std::string& refusal);
    void count_fractional(sqlite3_value* id, sqlite3_value* bound);

    const run_params& params_;
    run_findings& findings_;
    // Ranges that the calendar leaves as they are (both ends, days, no
    // window), and bound columns whose numbers are instants.
    bool plain_ranges_;
    bool instant_first_;
    bool instant_last_;
};

// True when either bound is NULL: the row is skipped and reported.
inline bool has_null_bound(sqlite3_value* first, sqlite3_value* last) {
    return sqlite3_value_type(first) == SQLITE_NULL || sqlite3_value_type(last) == SQLITE_NULL;
}

// Whether a row is skipped for a NULL bound: with a window, a NULL bound
// leaves the range open towards the window's end instead.
inline bool skips_null_bound(const run_params& params, sqlite3_value* first,
                             sqlite3_value* last) {
    return !params.has_window && has_null_bound(first, last);
}

// The id of a row as messages name it: a BLOB as SQL's literal, without
// changing its storage class.
std::string row_id_text(sqlite3_value* id);

// The row in the R function's messages: "the source row with id 'A-1'", the
// id as SQL writes it (x'3132' for a BLOB).
std::string source_row_name(sqlite3_value* id);

// Finds the kind of the run's positions before anything is written: days
// when the begin bound of the first source row that expands (both bounds not
// NULL) is an ISO date; sets params.positions and params.first_row_name. Reads
// no further than that row.
void read_position_kind(sqlite::sqlite_con& con, run_params& params);

// The SQL of the progress bar's total: the positions that the reader finds in
// the source (its first sample_rows rows; 0: all), summed inside SQLite (days
// for the years that SQLite's date functions know). An estimate where SQL
// cannot say the same (fractional bounds, later years, periods longer than a
// day, ends and windows): the bar raises it as the run passes it.
std::string positions_total_sql(const run_params& params, std::uint64_t sample_rows = 0);

#endif
