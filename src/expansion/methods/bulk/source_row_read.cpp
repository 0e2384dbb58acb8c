#include "expansion/methods/bulk/source_row_read.h"

#include "expansion/run/checked_values.h"
#include "expansion/values/number_text.h"
#include "expansion/values/range_span.h"

#include <iterator>

namespace {

// Reads an integer of the source as the rows method reads the text that
// sqlite3_exec makes of it; integers directly, which gives the same number.
// Each column is fetched once as a value: every column call into SQLite costs
// a full API entry, the value's own accessors do not.
std::int64_t source_integer(sqlite3_value* value, int type) {
    if (type == SQLITE_INTEGER) return sqlite3_value_int64(value);
    return read_integer(reinterpret_cast<const char*>(sqlite3_value_text(value)));
}

// A range bound as the rows method reads it: integers and whole REALs as
// their number, anything else by the leading digits of its text; whole says
// whether that reading is its whole value (not for 3.5, nor for 1e20, beyond
// 64 bits). Inline: it is read twice for every source row.
[[gnu::always_inline]] inline std::int64_t source_bound(sqlite3_value* value, int type,
                                                       bool& whole) {
    std::int64_t bound;
    whole = true;
    if (type == SQLITE_INTEGER) return sqlite3_value_int64(value);
    if (type == SQLITE_FLOAT && whole_integer(sqlite3_value_double(value), bound)) return bound;
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    whole = type != SQLITE_FLOAT && whole_number_text(text);
    return read_integer(text);
}

const char* value_text(sqlite3_value* value) {
    return reinterpret_cast<const char*>(sqlite3_value_text(value));
}

void count_fractional(sqlite3_value* id, sqlite3_value* bound, range_findings& findings) {
    if (findings.fractional_bound_rows++ > 0) return;
    const char* id_text = value_text(id);
    findings.first_fractional_id = id_text != nullptr ? id_text : "NULL";
    findings.first_fractional_text = value_text(bound);
}

// An expansion value as a double: a REAL exactly, an INTEGER as its nearest
// double (which strtod gives its text too), anything else read from its text
// as the rows method reads it.
double source_double(sqlite3_value* value, int type) {
    switch (type) {
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(value));
    default:
        return read_double(reinterpret_cast<const char*>(sqlite3_value_text(value)));
    }
}

// Bounds read as numbers, as the rows method reads them.
[[gnu::always_inline]] inline void read_number_bounds(sqlite3_value* id, sqlite3_value* first,
                                                      int first_type,
                        sqlite3_value* last, int last_type, bulk_row& row,
                        range_findings& findings) {
    bool first_whole;
    bool last_whole;
    row.first = source_bound(first, first_type, first_whole);
    row.last = source_bound(last, last_type, last_whole);
    if (!first_whole || !last_whole) count_fractional(id, first_whole ? last : first, findings);
}

// The R function's reading of bounds that are not plain numbers, out of the
// usual row's way: dates as days, numbers in TEXT as numbers, or false with
// the refusal.
[[gnu::noinline]] bool read_checked_bounds(sqlite3_value* id, sqlite3_value* first,
                                           int first_type, sqlite3_value* last, int last_type,
                                           bulk_row& row, range_findings& findings,
                                           const run_params& checked) {
    findings.refusal = check_range(id, first, last, checked, row.first, row.last);
    if (!findings.refusal.empty()) return false;
    if (!checked.date_positions) {
        read_number_bounds(id, first, first_type, last, last_type, row, findings);
    }
    return true;
}

// Whether the R function's reading refuses this TEXT or BLOB expansion value
// (of expansion column index), with the refusal in findings.
[[gnu::noinline]] bool refuses_expansion_value(sqlite3_value* id, sqlite3_value* value, int type,
                                               std::size_t index, range_findings& findings,
                                               const run_params& checked) {
    if (is_number_value(value, type)) return false;
    findings.refusal =
        expansion_value_refusal(id, value, *std::next(checked.exp_cols.begin(), index));
    return true;
}

}  // namespace

void read_rid(sqlite3_value* id, source_value& rid, bool exact) {
    if (exact) {
        rid.read(id);
        return;
    }
    const int id_type = sqlite3_value_type(id);
    const bool present = id_type != SQLITE_NULL;
    rid.set_integer(present, present ? source_integer(id, id_type) : 0);
}

bool read_range_row(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                    sqlite3_value* const* exp, bulk_row& row, range_findings& findings,
                    const run_params* checked) {
    const int first_type = sqlite3_value_type(first);
    const int last_type = sqlite3_value_type(last);
    if (checked == nullptr || plain_number_range(*checked, first_type, last_type)) {
        read_number_bounds(id, first, first_type, last, last_type, row, findings);
    } else if (!read_checked_bounds(id, first, first_type, last, last_type, row, findings,
                                    *checked)) {
        return false;
    }
    if (row.first > row.last) ++findings.inverted_range_rows;
    const double positions = range_positions(row.first, row.last);
    for (std::size_t i = 0; i < row.exp.size(); ++i) {
        const int type = sqlite3_value_type(exp[i]);
        if ((type == SQLITE_TEXT || type == SQLITE_BLOB) && checked != nullptr &&
            refuses_expansion_value(id, exp[i], type, i, findings, *checked)) {
            return false;
        }
        row.exp_present[i] = type != SQLITE_NULL;
        if (row.exp_present[i]) row.exp[i] = source_double(exp[i], type) / positions;
    }
    return true;
}
