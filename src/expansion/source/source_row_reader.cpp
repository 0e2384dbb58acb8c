#include "expansion/source/source_row_reader.h"

#include "expansion/core/source_query.h"
#include "expansion/source/instant_bound.h"
#include "expansion/source/period_values.h"
#include "expansion/values/calendar_period.h"
#include "expansion/values/calendar_date.h"
#include "expansion/values/date_text_fault.h"
#include "expansion/values/number_text.h"
#include "expansion/values/range_span.h"
#include "expansion/values/shown_value.h"
#include "sqlite/quote_identifier.h"
#include "sqlite/statement_handle.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// A bound of the entry point's reading that is neither an INTEGER nor a whole
// REAL: the leading digits of its text. whole says whether that is its whole
// value (not for 3.5, nor for 1e20, beyond 64 bits).
std::int64_t leading_digits(sqlite3_value* value, int type, bool& whole) {
    const char* text = value_text(value);
    whole = type != SQLITE_FLOAT && whole_number_text(text);
    return read_integer(text);
}

// A number bound: INTEGER and whole REAL as their number, the rest by leading digits.
[[gnu::always_inline]] inline std::int64_t number_bound(sqlite3_value* value, int type,
                                                       bool& whole) {
    whole = true;
    if (type == SQLITE_INTEGER) return sqlite3_value_int64(value);
    std::int64_t bound;
    if (type == SQLITE_FLOAT && whole_integer(sqlite3_value_double(value), bound)) return bound;
    return leading_digits(value, type, whole);
}

// A number text as SQLite's numeric affinity stores it, read as a bound of
// that storage class: an INTEGER as it is, a REAL whole or by the leading
// digits of the 15-digit text that SQLite gives a REAL.
std::int64_t number_text_bound(const char* text, number_text_kind kind, bool& whole) {
    whole = true;
    if (kind == number_text_kind::integer) return read_integer(text);
    const double value = read_double(text);
    std::int64_t bound;
    if (whole_integer(value, bound)) return bound;
    whole = false;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.15g", value);
    return read_integer(digits);
}

enum class bound_kind { number, date, refused, open };

// A bound of the R function's reading: a number, or the day of an ISO date.
bound_kind classify_bound(sqlite3_value* cell, std::int64_t& value, bool& whole) {
    const int type = sqlite3_value_type(cell);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        value = number_bound(cell, type, whole);
        return bound_kind::number;
    }
    if (type != SQLITE_TEXT) return bound_kind::refused;
    // The pointer first, then the length: the call order SQLite asks for.
    const char* text = value_text(cell);
    const auto bytes = static_cast<std::size_t>(sqlite3_value_bytes(cell));
    // Read as C strings, a text would end at a NUL inside it.
    if (std::memchr(text, '\0', bytes) != nullptr) return bound_kind::refused;
    whole = true;
    if (read_iso_date(text, value)) return bound_kind::date;
    const number_text_kind kind = read_number_kind(text, bytes);
    if (kind == number_text_kind::none) return bound_kind::refused;
    value = number_text_bound(text, kind, whole);
    return bound_kind::number;
}

bool is_number_text(sqlite3_value* value) {
    const char* text = value_text(value);
    return text != nullptr && read_number_kind(text, static_cast<std::size_t>(
                                                         sqlite3_value_bytes(value))) !=
                                  number_text_kind::none;
}

// A text as a message shows it, whole: a NUL inside it as \0.
std::string shown_bytes(sqlite3_value* value) {
    const char* text = value_text(value);
    std::string shown;
    for (int i = 0; i < sqlite3_value_bytes(value); ++i) {
        shown += text[i] == '\0' ? std::string("\\0") : std::string(1, text[i]);
    }
    return "'" + shown_text(shown.c_str()) + "'";
}

// Why a bound is neither a number nor a date.
std::string bound_fault(sqlite3_value* bound) {
    const char* const neither = "is neither a number nor a date in the form YYYY-MM-DD";
    if (sqlite3_value_type(bound) != SQLITE_TEXT) return neither;
    const char* text = value_text(bound);
    if (std::memchr(text, '\0', static_cast<std::size_t>(sqlite3_value_bytes(bound))) !=
        nullptr) {
        return "holds a NUL character";
    }
    switch (find_date_text_fault(text)) {
    case date_text_fault::date_time:
        // Refused as an instant (bound_refusal).
        break;
    case date_text_fault::year_beyond:
        return std::string("has a year beyond those of dates in the form YYYY-MM-DD (") +
               iso_year_range + ")";
    case date_text_fault::no_such_day:
        return "names no day of the calendar";
    case date_text_fault::other:
        break;
    }
    return neither;
}

std::string bound_refusal(sqlite3_value* id, sqlite3_value* bound, const std::string& name) {
    const bool text = sqlite3_value_type(bound) == SQLITE_TEXT;
    // A date and a time: which day it is depends on the zone.
    if (text && find_date_text_fault(value_text(bound)) == date_text_fault::date_time) {
        return instant_refusal(source_row_name(id), bound, name);
    }
    return "the range bound " + (text ? shown_bytes(bound) : shown_value(bound)) +
           " in column '" + name + "' of " + source_row_name(id) + " " +
           bound_fault(bound) + "; nothing was changed.";
}

std::string bounds_text(sqlite3_value* first, sqlite3_value* last) {
    return shown_value(first) + " and " + shown_value(last);
}

// An expansion value as a double: a REAL exactly, an INTEGER as its nearest
// double (which strtod gives its text too), anything else read from its text
// as the rows method reads it.
double expansion_double(sqlite3_value* value, int type) {
    switch (type) {
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(value));
    default:
        return read_double(value_text(value));
    }
}

}  // namespace

std::string row_id_text(sqlite3_value* id) {
    switch (sqlite3_value_type(id)) {
    case SQLITE_NULL:
        return "NULL";
    case SQLITE_BLOB:
        return shown_value(id);
    default:
        return shown_text(value_text(id));
    }
}

std::string source_row_name(sqlite3_value* id) {
    return "the source row with id " + shown_value(id);
}

std::string source_row_reader::row_name(sqlite3_value* id) const {
    return params_.checked_values ? source_row_name(id) : "source row " + row_id_text(id);
}

bool source_row_reader::refuse(const std::string& refusal) {
    findings_.refusal = refusal;
    findings_.refusal_kind = failure_kind::source;
    return false;
}

void source_row_reader::count_fractional(sqlite3_value* id, sqlite3_value* bound) {
    if (findings_.fractional_bound_rows++ > 0) return;
    // The id before the bound's text: a BLOB id read as text would turn TEXT.
    findings_.first_fractional_id = row_id_text(id);
    findings_.first_fractional_row = row_name(id);
    findings_.first_fractional_text = value_text(bound);
}

source_row_reader::source_row_reader(const run_params& params, run_findings& findings)
    : params_(params),
      findings_(findings),
      plain_ranges_(params.unit == period_unit::day && params.closed == interval_ends::both &&
                    !params.has_window),
      instant_first_(params.checked_values && is_instant_type(params.begin_type)),
      instant_last_(params.checked_values && is_instant_type(params.end_type)) {}

// Refuses bounds of the other kind than the run's positions.
bool source_row_reader::check_bound_kinds(sqlite3_value* id, sqlite3_value* first,
                                          sqlite3_value* last, bool dates) {
    if (dates != (params_.positions == position_kind::iso_days)) {
        return refuse("the range bounds " + bounds_text(first, last) + " of " +
                      source_row_name(id) + " are " + (dates ? "dates" : "numbers") +
                      ", those of " + params_.first_row_name + " " +
                      (dates ? "numbers" : "dates") +
                      "; a source expands either by day or by number; nothing was changed.");
    }
    return true;
}

// The R function's reading of bounds that are not both plain numbers, out of
// the usual row's way. With a window, a NULL bound is the window's.
[[gnu::noinline]] bool source_row_reader::read_other_bounds(sqlite3_value* id,
                                                            sqlite3_value* first,
                                                            sqlite3_value* last,
                                                            std::int64_t& first_position,
                                                            std::int64_t& last_position) {
    bool first_whole = true;
    bool last_whole = true;
    if (!params_.checked_values) {
        first_position = number_bound(first, sqlite3_value_type(first), first_whole);
        last_position = number_bound(last, sqlite3_value_type(last), last_whole);
    } else {
        const auto classify = [&](sqlite3_value* cell, std::int64_t window_bound, bool instants,
                                  const std::string& column, std::int64_t& value, bool& whole,
                                  bound_kind& kind) {
            if (sqlite3_value_type(cell) == SQLITE_NULL) {
                value = window_bound;
                kind = bound_kind::open;
                return true;
            }
            kind = classify_bound(cell, value, whole);
            if (kind == bound_kind::number && instants) {
                return refuse(instant_refusal(source_row_name(id), cell, column));
            }
            if (kind != bound_kind::refused) return true;
            return refuse(bound_refusal(id, cell, column));
        };
        // An open range runs to the window's end inclusive, whichever ends a
        // closed bound counts.
        const std::int64_t open_first =
            params_.window_first - (params_.closed == interval_ends::right ? 1 : 0);
        const std::int64_t open_last =
            params_.window_last + (params_.closed == interval_ends::left ? 1 : 0);
        bound_kind first_kind = bound_kind::open;
        bound_kind last_kind = bound_kind::open;
        if (!classify(first, open_first, instant_first_, params_.begin_col, first_position,
                      first_whole, first_kind) ||
            !classify(last, open_last, instant_last_, params_.end_col, last_position, last_whole,
                      last_kind)) {
            return false;
        }
        if (first_kind != bound_kind::open && last_kind != bound_kind::open &&
            first_kind != last_kind) {
            return refuse("the range bounds " + bounds_text(first, last) + " of " +
                          source_row_name(id) +
                          " are a date and a number; both bounds of a row must be dates "
                          "(YYYY-MM-DD) or both numbers; nothing was changed.");
        }
        const bound_kind kind = first_kind != bound_kind::open ? first_kind : last_kind;
        if (kind != bound_kind::open &&
            !check_bound_kinds(id, first, last, kind == bound_kind::date)) {
            return false;
        }
    }
    if (!first_whole || !last_whole) count_fractional(id, first_whole ? last : first);
    return true;
}

void source_row_reader::apply_calendar(std::int64_t first, std::int64_t last, source_row& row) {
    row.first = first;
    row.last = last;
    if (first > last) {
        ++findings_.inverted_range_rows;
        return;
    }
    if (params_.closed != interval_ends::both) {
        // A range of one position has no other end to keep.
        if (first == last) {
            ++findings_.empty_range_rows;
            row.first = 1;
            row.last = 0;
            return;
        }
        if (params_.closed == interval_ends::left) {
            --last;
        } else {
            ++first;
        }
    }
    row.range_days = range_positions(first, last);
    row.range_first = first;
    if (params_.has_window) {
        if (first < params_.window_first) first = params_.window_first;
        if (last > params_.window_last) last = params_.window_last;
        if (first > last) {
            ++findings_.outside_window_rows;
            row.first = 1;
            row.last = 0;
            return;
        }
    }
    row.first_day = first;
    row.last_day = last;
    row.first = period_of(params_.unit, first);
    row.last = period_of(params_.unit, last);
}

// Inline: read_row reads a range for every source row of the bulk ways.
[[gnu::always_inline]] inline bool source_row_reader::range_of(sqlite3_value* id,
                                                               sqlite3_value* first,
                                                               sqlite3_value* last,
                                                               source_row& row) {
    const int first_type = sqlite3_value_type(first);
    const int last_type = sqlite3_value_type(last);
    // Read into the row itself: a local whose address is taken would cost
    // every row the stack check.
    if (first_type == SQLITE_INTEGER && last_type == SQLITE_INTEGER &&
        params_.positions == position_kind::numbers && !instant_first_ && !instant_last_) {
        row.first = sqlite3_value_int64(first);
        row.last = sqlite3_value_int64(last);
    } else if (!read_other_bounds(id, first, last, row.first, row.last)) {
        return false;
    }
    if (!plain_ranges_) {
        apply_calendar(row.first, row.last, row);
        return true;
    }
    row.set_plain_range(row.first, row.last);
    if (row.first > row.last) ++findings_.inverted_range_rows;
    return true;
}

bool source_row_reader::read_range(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                                   source_row& row) {
    return range_of(id, first, last, row);
}

bool source_row_reader::check_expansion_value(sqlite3_value* id, sqlite3_value* value,
                                              std::size_t column) {
    const int type = sqlite3_value_type(value);
    if (!params_.checked_values || (type != SQLITE_TEXT && type != SQLITE_BLOB)) return true;
    if (type == SQLITE_TEXT && is_number_text(value)) return true;
    return refuse("the value " + shown_value(value) + " of expansion column '" +
                  *std::next(params_.exp_cols.begin(), column) + "' in " + source_row_name(id) +
                  " is not a number; nothing was changed.");
}

bool source_row_reader::read_row(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                                 sqlite3_value* const* exp, source_row& row) {
    if (!range_of(id, first, last, row)) return false;
    for (std::size_t i = 0; i < row.exp.size(); ++i) {
        const int type = sqlite3_value_type(exp[i]);
        if ((type == SQLITE_TEXT || type == SQLITE_BLOB) && !check_expansion_value(id, exp[i], i)) {
            return false;
        }
        row.exp_present[i] = type != SQLITE_NULL;
        if (!row.exp_present[i]) continue;
        row.exp_total[i] = expansion_double(exp[i], type);
        row.exp[i] = row.exp_total[i] / row.range_days;
    }
    if (params_.digits >= 0) round_parts(params_, row);
    return true;
}

bool source_row_reader::check_row(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                                  sqlite3_value* const* exp, std::size_t exp_count,
                                  source_row& row) {
    if (!range_of(id, first, last, row)) return false;
    for (std::size_t i = 0; i < exp_count; ++i) {
        const int type = sqlite3_value_type(exp[i]);
        if ((type == SQLITE_TEXT || type == SQLITE_BLOB) && !check_expansion_value(id, exp[i], i)) {
            return false;
        }
    }
    return true;
}

std::int64_t source_row_reader::read_text_bound(const char* text) {
    std::int64_t value;
    if (plain_integer(text, value)) return value;
    return read_integer(text);
}

void source_row_reader::read_rid(sqlite3_value* id, source_value& rid) const {
    if (params_.checked_values) {
        rid.read(id);
        return;
    }
    const int type = sqlite3_value_type(id);
    const bool present = type != SQLITE_NULL;
    // The rows method reads the text that sqlite3_exec makes of the id.
    rid.set_integer(present, !present                 ? 0
                             : type == SQLITE_INTEGER ? sqlite3_value_int64(id)
                                                      : read_integer(value_text(id)));
}

bool source_row_reader::check_other_id(sqlite3_value* id) {
    std::int64_t value = 0;
    if (rows_id(id, value)) return true;
    return refuse("id " + shown_value(id) + " in column '" + params_.id_col +
                  "' is not a whole number, and method = \"rows\" reads ids as whole numbers; "
                  "method = \"bulk\" keeps them exactly. Nothing was changed.");
}

bool rows_id(sqlite3_value* id, std::int64_t& value) {
    switch (sqlite3_value_type(id)) {
    case SQLITE_INTEGER:
        value = sqlite3_value_int64(id);
        return true;
    case SQLITE_NULL:
        value = 0;
        return true;
    case SQLITE_FLOAT:
        return whole_integer(sqlite3_value_double(id), value);
    case SQLITE_TEXT: {
        // The integer's own text only: '007' or '+7' would not come back as it is.
        const char* text = value_text(id);
        if (plain_integer(text, value)) return true;
        const char* digits = text + (*text == '-');
        if (*digits == '0' || *digits == '+' || !whole_number_text(text)) return false;
        value = read_integer(text);
        return true;
    }
    default:
        return false;
    }
}

void read_position_kind(sqlite::sqlite_con& con, run_params& params) {
    params.positions = position_kind::numbers;
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt =
        sqlite::prepare_statement(con.db, source_query(params), result);
    // A failing source is the run's to report, where it reads the source.
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = sqlite3_step(stmt.get());
        if (result != SQLITE_ROW) break;
        sqlite3_value* first = sqlite3_column_value(stmt.get(), 1);
        sqlite3_value* const last = sqlite3_column_value(stmt.get(), 2);
        if (skips_null_bound(params, first, last)) continue;
        // An open range has its kind from its other bound.
        if (sqlite3_value_type(first) == SQLITE_NULL) first = last;
        if (sqlite3_value_type(first) == SQLITE_NULL) continue;
        std::int64_t day = 0;
        bool whole = true;
        if (classify_bound(first, day, whole) == bound_kind::date) {
            params.positions = position_kind::iso_days;
        }
        params.first_row_name = source_row_name(sqlite3_column_value(stmt.get(), 0));
        return;
    }
}

std::string positions_total_sql(const run_params& params, std::uint64_t sample_rows) {
    // Numbers as they are: their difference compares as a number whatever
    // their storage classes, and a NULL bound gives NULL, which neither
    // counts nor passes.
    const auto bound = [&params](const std::string& column) {
        const std::string name = sqlite::quote_identifier(column);
        return params.positions == position_kind::iso_days ? "julianday(" + name + ")" : name;
    };
    const std::string span = bound(params.end_col) + " - " + bound(params.begin_col);
    // Periods longer than a day: their mean length in days divides the span.
    static const char* const mean_days[] = {"", " / 7.0", " / 30.436875", " / 91.310625",
                                            " / 365.2425"};
    const std::string table = sqlite::quote_identifier(params.source_table);
    const std::string rows =
        sample_rows == 0
            ? table
            : "(SELECT * FROM " + table + " LIMIT " + std::to_string(sample_rows) + ")";
    return "SELECT total(" + span + mean_days[static_cast<int>(params.unit)] + " + 1) FROM " +
           rows + " WHERE " + span + " >= 0;";
}
