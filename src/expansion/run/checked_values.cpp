#include "expansion/run/checked_values.h"

#include "expansion/run/expansion_error.h"
#include "expansion/run/shown_value.h"
#include "expansion/values/calendar_date.h"
#include "expansion/values/number_text.h"
#include "expansion/values/range_span.h"

#include <iterator>
#include <new>

namespace {

const char* value_text(sqlite3_value* value) {
    return reinterpret_cast<const char*>(sqlite3_value_text(value));
}

// The id that names a row in a message. Its text is taken only where that
// keeps its storage class: a BLOB read as text would be TEXT for the checks after.
std::string row_id(sqlite3_stmt* stmt) {
    sqlite3_value* const id = sqlite3_column_value(stmt, 0);
    switch (sqlite3_value_type(id)) {
    case SQLITE_NULL:
        return "NULL";
    case SQLITE_BLOB:
        return shown_value(id);
    default:
        return shown_text(value_text(id));
    }
}

enum class bound_kind { number, date, refused };

// A bound as the R function reads it: a number (which the pass reads as the
// entry point does), or the day of an ISO date.
struct checked_bound {
    bound_kind kind;
    std::int64_t day;
};

checked_bound check_bound(sqlite3_value* cell) {
    switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return {bound_kind::number, 0};
    case SQLITE_TEXT: {
        std::int64_t day = 0;
        if (read_iso_date(value_text(cell), day)) return {bound_kind::date, day};
        return {is_number_text(cell) ? bound_kind::number : bound_kind::refused, 0};
    }
    default:
        return {bound_kind::refused, 0};
    }
}

[[noreturn]] void refuse_bound(sqlite3_stmt* stmt, int column, const run_params& params) {
    const std::string& name = column == 1 ? params.begin_col : params.end_col;
    throw expansion_error("source row " + row_id(stmt) + ": the range bound " +
                          shown_value(sqlite3_column_value(stmt, column)) + " in column '" +
                          name + "' is neither a number nor a date (YYYY-MM-DD); nothing was "
                          "changed. A view that selects date(" + name +
                          ") cuts date-times to their days.");
}

std::string bounds_text(sqlite3_stmt* stmt) {
    return shown_value(sqlite3_column_value(stmt, 1)) + " and " +
           shown_value(sqlite3_column_value(stmt, 2));
}

}  // namespace

// Judged on a copy: the conversion changes the value.
bool is_number_text(sqlite3_value* value) {
    sqlite3_value* copy = sqlite3_value_dup(value);
    if (copy == nullptr) throw std::bad_alloc();
    const int type = sqlite3_value_numeric_type(copy);
    sqlite3_value_free(copy);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

std::string expansion_value_refusal(sqlite3_stmt* stmt, int column, const std::string& name) {
    return "source row " + row_id(stmt) + ": the value " +
           shown_value(sqlite3_column_value(stmt, column)) + " of expansion column '" + name +
           "' is not a number; nothing was changed.";
}

checked_values::checked_values(const run_params& params)
    : params_(params), whole_ids_(params.method == "rows") {}

void checked_values::refuse_expansion_value(sqlite3_stmt* stmt, int column) const {
    const int first = static_cast<int>(params_.copy_cols.size()) + 3;
    const auto name = std::next(params_.exp_cols.begin(), column - first);
    throw expansion_error(expansion_value_refusal(stmt, column, *name));
}

bool checked_values::check_bounds(sqlite3_stmt* stmt, source_survey_counts& counts) {
    const checked_bound first = check_bound(sqlite3_column_value(stmt, 1));
    if (first.kind == bound_kind::refused) refuse_bound(stmt, 1, params_);
    const checked_bound last = check_bound(sqlite3_column_value(stmt, 2));
    if (last.kind == bound_kind::refused) refuse_bound(stmt, 2, params_);
    if (first.kind != last.kind) {
        throw expansion_error("source row " + row_id(stmt) + ": the range bounds " +
                              bounds_text(stmt) + " are a date and a number; both bounds of a "
                              "row must be dates (YYYY-MM-DD) or both numbers; nothing was "
                              "changed.");
    }
    const row_kind kind = first.kind == bound_kind::date ? row_kind::dates : row_kind::numbers;
    if (kind_ == row_kind::none) {
        kind_ = kind;
        first_row_id_ = row_id(stmt);
    } else if (kind != kind_) {
        throw expansion_error(
            "source row " + row_id(stmt) + ": the range bounds " + bounds_text(stmt) + " are " +
            (kind == row_kind::dates ? "dates" : "numbers") + ", those of source row " +
            first_row_id_ + " " + (kind == row_kind::dates ? "numbers" : "dates") +
            "; a source expands either by day or by number; nothing was changed.");
    }
    if (whole_ids_) check_id(stmt);
    if (kind == row_kind::numbers) return false;
    ++counts.date_bound_rows;
    if (first.day <= last.day) {
        counts.positions += range_positions(first.day, last.day);
    } else {
        ++counts.inverted_range_rows;
    }
    return true;
}

void checked_values::check_id(sqlite3_stmt* stmt) const {
    sqlite3_value* const id = sqlite3_column_value(stmt, 0);
    std::int64_t value = 0;
    switch (sqlite3_value_type(id)) {
    case SQLITE_INTEGER:
    case SQLITE_NULL:
        return;
    case SQLITE_FLOAT: {
        // Read as the rows method reads it: its text's leading digits.
        const double number = sqlite3_value_double(id);
        if (static_cast<double>(read_integer(value_text(id))) == number) return;
        break;
    }
    case SQLITE_TEXT:
        if (plain_integer(value_text(id), value)) return;
        break;
    default:
        break;
    }
    throw expansion_error("id " + shown_value(id) + " in column '" + params_.id_col +
                          "' is not a whole number, and method = \"rows\" reads ids as whole "
                          "numbers; method = \"bulk\" keeps them exactly. Nothing was changed.");
}
