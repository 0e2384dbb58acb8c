/*
 * Sorts source values into numbers, dates and neither, and words the refusals. read_position_kind
 * has to come first: it stores in params the kind of the first row with two bounds, and
 * check_range measures the other rows against that. check_range and id_refusal hand back a text
 * that is empty when the value is accepted; check_survey_row turns such a text into an exception
 * and counts the rows of dates.
 */
#include "expansion/run/checked_values.h"

#include "expansion/run/expansion_error.h"
#include "expansion/run/shown_value.h"
#include "expansion/run/source_query.h"
#include "expansion/values/calendar_date.h"
#include "expansion/values/number_text.h"
#include "expansion/values/range_span.h"
#include "sqlite/statement_handle.h"

namespace {

// The cast only changes the character type. The pointer is null for an SQL NULL and belongs to the
// value, so it must not be kept past the row.
const char* value_text(sqlite3_value* value) {
    return reinterpret_cast<const char*>(sqlite3_value_text(value));
}

enum class bound_kind { number, date, refused };

// A bound as this reading takes it: a number (read as the entry point reads
// it), or the day of an ISO date.
bound_kind classify_bound(sqlite3_value* cell, std::int64_t& day) {
    switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return bound_kind::number;
    case SQLITE_TEXT:
        // The date is tried first, and day has a meaning only when the result is date.
        if (read_iso_date(value_text(cell), day)) return bound_kind::date;
        return is_number_text(cell) ? bound_kind::number : bound_kind::refused;
    // A BLOB ends here. A NULL would too, so rows with a NULL bound have to be dropped before
    // their bounds are checked.
    default:
        return bound_kind::refused;
    }
}

// The advice works because SQLite's date() keeps only the day: '2024-03-05 14:30' becomes
// '2024-03-05', which classify_bound takes as a date.
std::string bound_refusal(sqlite3_value* id, sqlite3_value* bound, const std::string& name) {
    return "source row " + row_id_text(id) + ": the range bound " + shown_value(bound) +
           " in column '" + name + "' is neither a number nor a date (YYYY-MM-DD); nothing was "
           "changed. A view that selects date(" + name + ") cuts date-times to their days.";
}

std::string bounds_text(sqlite3_value* first, sqlite3_value* last) {
    return shown_value(first) + " and " + shown_value(last);
}

}  // namespace

std::string row_id_text(sqlite3_value* id) {
    // Its text only where that keeps its storage class: a BLOB read as text
    // would be TEXT for whatever reads it after.
    switch (sqlite3_value_type(id)) {
    // value_text would give a null pointer here, so the word is written out.
    case SQLITE_NULL:
        return "NULL";
    case SQLITE_BLOB:
        return shown_value(id);
    default:
        return shown_text(value_text(id));
    }
}

bool is_number_text(sqlite3_value* value) {
    // The pointer first, then the length: the call order SQLite asks for.
    const char* text = value_text(value);
    // Null for an SQL NULL, or when SQLite has no memory for the conversion.
    if (text == nullptr) return false;
    return read_number_kind(text, static_cast<std::size_t>(sqlite3_value_bytes(value))) !=
           number_text_kind::none;
}

std::string check_range(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                        const run_params& params, std::int64_t& first_day,
                        std::int64_t& last_day) {
    // The checks go from narrow to wide: each bound alone, then the two together, then the row
    // against the run, so the message names the smallest thing that is wrong.
    const bound_kind first_kind = classify_bound(first, first_day);
    if (first_kind == bound_kind::refused) return bound_refusal(id, first, params.begin_col);
    const bound_kind last_kind = classify_bound(last, last_day);
    if (last_kind == bound_kind::refused) return bound_refusal(id, last, params.end_col);
    // For example '2024-01-01' with 10, in either order.
    if (first_kind != last_kind) {
        return "source row " + row_id_text(id) + ": the range bounds " + bounds_text(first, last) +
               " are a date and a number; both bounds of a row must be dates (YYYY-MM-DD) or "
               "both numbers; nothing was changed.";
    }
    const bool dates = first_kind == bound_kind::date;
    // In a run of dates, '2024-01-01' to '2024-01-31' passes here, while 1 to 5 goes on to the
    // refusal, which names the row that set the kind.
    if (dates == params.date_positions) return "";
    return "source row " + row_id_text(id) + ": the range bounds " + bounds_text(first, last) +
           " are " + (dates ? "dates" : "numbers") + ", those of source row " +
           params.first_row_id + " " + (dates ? "numbers" : "dates") +
           "; a source expands either by day or by number; nothing was changed.";
}

std::string expansion_value_refusal(sqlite3_value* id, sqlite3_value* value,
                                    const std::string& name) {
    return "source row " + row_id_text(id) + ": the value " + shown_value(value) +
           " of expansion column '" + name + "' is not a number; nothing was changed.";
}

std::string id_refusal(sqlite3_value* id, const run_params& params) {
    std::int64_t value = 0;
    switch (sqlite3_value_type(id)) {
    case SQLITE_INTEGER:
    case SQLITE_NULL:
        return "";
    case SQLITE_FLOAT:
        // Read as the rows method reads it: its text's leading digits.
        if (static_cast<double>(read_integer(value_text(id))) == sqlite3_value_double(id)) {
            return "";
        }
        break;
    case SQLITE_TEXT:
        // '42' and '-7' pass; '007', '+7' and ' 7' are refused, since only the plain spelling
        // counts. The number itself is not used.
        if (plain_integer(value_text(id), value)) return "";
        break;
    default:
        break;
    }
    return "id " + shown_value(id) + " in column '" + params.id_col +
           "' is not a whole number, and method = \"rows\" reads ids as whole numbers; method = "
           "\"bulk\" keeps them exactly. Nothing was changed.";
}

void read_position_kind(sqlite::sqlite_con& con, run_params& params) {
    // Stays false when the query fails or no row has both bounds.
    params.date_positions = false;
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt =
        sqlite::prepare_statement(con.db, source_query(params), result);
    // A failing source is the run's to report, where it reads the source.
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = sqlite3_step(stmt.get());
        if (result != SQLITE_ROW) break;
        sqlite3_value* const first = sqlite3_column_value(stmt.get(), 1);
        // A row with a NULL bound does not expand, so it cannot set the kind.
        if (sqlite3_value_type(first) == SQLITE_NULL ||
            sqlite3_column_type(stmt.get(), 2) == SQLITE_NULL) {
            continue;
        }
        std::int64_t day = 0;
        // Only the begin bound decides. One that is neither number nor date counts as not a date
        // here; check_range refuses it when the row is checked.
        params.date_positions = classify_bound(first, day) == bound_kind::date;
        params.first_row_id = row_id_text(sqlite3_column_value(stmt.get(), 0));
        return;
    }
}

bool check_survey_row(sqlite3_stmt* stmt, int first_type, int last_type, const run_params& params,
                      source_survey_counts& counts) {
    // The pass runs for the rows method only, which reads ids as whole numbers.
    sqlite3_value* const id = sqlite3_column_value(stmt, 0);
    const int id_type = sqlite3_value_type(id);
    // Whole numbers and NULLs are settled by their type, which spares the usual row the call and
    // its string.
    if (id_type != SQLITE_INTEGER && id_type != SQLITE_NULL) {
        const std::string refusal = id_refusal(id, params);
        if (!refusal.empty()) throw expansion_error(refusal, failure_kind::source);
    }
    if (plain_number_range(params, first_type, last_type)) return false;
    std::int64_t first = 0;
    std::int64_t last = 0;
    const std::string refusal = check_range(id, sqlite3_column_value(stmt, 1),
                                            sqlite3_column_value(stmt, 2), params, first, last);
    if (!refusal.empty()) throw expansion_error(refusal, failure_kind::source);
    // Numbers stored as text get this far: check_range has accepted them, and the caller counts
    // them like other numbers.
    if (!params.date_positions) return false;
    ++counts.date_bound_rows;
    // Two equal days are a range, not an inverted one. An inverted row adds no positions but is
    // still a counted row of dates, so the result is true as well.
    if (first <= last) {
        counts.positions += range_positions(first, last);
    } else {
        ++counts.inverted_range_rows;
    }
    return true;
}
