#include "expansion/source/source_row_reader.h"

#include "expansion/core/source_query.h"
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

enum class bound_kind { number, date, refused };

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

// Why a bound is neither a number nor a date, and what to do about it.
std::string bound_fault(sqlite3_value* bound, const std::string& name) {
    const char* const neither = "is neither a number nor a date in the form YYYY-MM-DD";
    if (sqlite3_value_type(bound) != SQLITE_TEXT) return neither;
    const char* text = value_text(bound);
    if (std::memchr(text, '\0', static_cast<std::size_t>(sqlite3_value_bytes(bound))) !=
        nullptr) {
        return "holds a NUL character";
    }
    switch (find_date_text_fault(text)) {
    case date_text_fault::date_time:
        return std::string(neither) + "; a view that selects date(" + name +
               ") cuts date-times to their days";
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
    return "the range bound " + (text ? shown_bytes(bound) : shown_value(bound)) +
           " in column '" + name + "' of " + source_row_name(id) + " " +
           bound_fault(bound, name) + "; nothing was changed.";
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

// The R function's reading of bounds that are not both plain numbers, out of
// the usual row's way.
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
        const bound_kind first_kind = classify_bound(first, first_position, first_whole);
        if (first_kind == bound_kind::refused) {
            return refuse(bound_refusal(id, first, params_.begin_col));
        }
        const bound_kind last_kind = classify_bound(last, last_position, last_whole);
        if (last_kind == bound_kind::refused) {
            return refuse(bound_refusal(id, last, params_.end_col));
        }
        if (first_kind != last_kind) {
            return refuse("the range bounds " + bounds_text(first, last) + " of " +
                          source_row_name(id) +
                          " are a date and a number; both bounds of a row must be dates "
                          "(YYYY-MM-DD) or both numbers; nothing was changed.");
        }
        const bool dates = first_kind == bound_kind::date;
        if (dates != (params_.positions == position_kind::iso_days)) {
            return refuse("the range bounds " + bounds_text(first, last) + " of " +
                          source_row_name(id) + " are " + (dates ? "dates" : "numbers") +
                          ", those of " + params_.first_row_name + " " +
                          (dates ? "numbers" : "dates") +
                          "; a source expands either by day or by number; nothing was changed.");
        }
    }
    if (!first_whole || !last_whole) count_fractional(id, first_whole ? last : first);
    return true;
}

// Inline: read_row reads a range for every source row of the bulk ways.
[[gnu::always_inline]] inline bool source_row_reader::range_of(sqlite3_value* id,
                                                               sqlite3_value* first,
                                                               sqlite3_value* last,
                                                               std::int64_t& first_position,
                                                               std::int64_t& last_position) {
    const int first_type = sqlite3_value_type(first);
    const int last_type = sqlite3_value_type(last);
    if (first_type == SQLITE_INTEGER && last_type == SQLITE_INTEGER &&
        params_.positions == position_kind::numbers) {
        first_position = sqlite3_value_int64(first);
        last_position = sqlite3_value_int64(last);
    } else if (!read_other_bounds(id, first, last, first_position, last_position)) {
        return false;
    }
    if (first_position > last_position) ++findings_.inverted_range_rows;
    return true;
}

bool source_row_reader::read_range(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                                   std::int64_t& first_position, std::int64_t& last_position) {
    return range_of(id, first, last, first_position, last_position);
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
    if (!range_of(id, first, last, row.first, row.last)) return false;
    const double positions = range_positions(row.first, row.last);
    for (std::size_t i = 0; i < row.exp.size(); ++i) {
        const int type = sqlite3_value_type(exp[i]);
        if ((type == SQLITE_TEXT || type == SQLITE_BLOB) && !check_expansion_value(id, exp[i], i)) {
            return false;
        }
        row.exp_present[i] = type != SQLITE_NULL;
        if (row.exp_present[i]) row.exp[i] = expansion_double(exp[i], type) / positions;
    }
    return true;
}

bool source_row_reader::check_row(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                                  sqlite3_value* const* exp, std::size_t exp_count,
                                  std::int64_t& first_position, std::int64_t& last_position) {
    if (!range_of(id, first, last, first_position, last_position)) return false;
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
        sqlite3_value* const first = sqlite3_column_value(stmt.get(), 1);
        if (has_null_bound(first, sqlite3_column_value(stmt.get(), 2))) continue;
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
    const std::string table = sqlite::quote_identifier(params.source_table);
    const std::string rows =
        sample_rows == 0
            ? table
            : "(SELECT * FROM " + table + " LIMIT " + std::to_string(sample_rows) + ")";
    return "SELECT total(" + span + " + 1) FROM " + rows + " WHERE " + span + " >= 0;";
}
