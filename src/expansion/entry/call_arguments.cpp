/*
 * Checks the R values of a call and turns them into run_params. Checking and reading are separate
 * passes: the error functions return a message or null, and the readers then index into the
 * vectors without testing them again, so each check has to pass before its reader runs. The
 * positional arguments fill run_params first; the named settings are then laid over it, and a
 * setting that is absent leaves its field as it was. One table of names and kinds decides which
 * settings are accepted and what shape their values must have.
 */
#include "expansion/entry/call_arguments.h"

#include "expansion/values/sql_type_name.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// Copies the characters into a std::string, so the result does not depend on R keeping the vector.
std::string element(SEXP strings, R_xlen_t i) { return R_CHAR(STRING_ELT(strings, i)); }

std::list<std::string> elements(SEXP strings) {
    std::list<std::string> list;
    for (R_xlen_t i = 0; i < Rf_xlength(strings); ++i) list.push_back(element(strings, i));
    return list;
}

// The shape a setting's value must have, tested by fits; a window is two numbers, the other kinds
// are single values.
enum class option_kind { text, flag, seconds, number, window };

struct option_name {
    const char* name;
    option_kind kind;
};

// The settings of the R function's run, each optional.
const option_name option_names[] = {
    {"id_col", option_kind::text},
    {"id_type", option_kind::text},
    {"out_id_col", option_kind::text},
    {"rid_col", option_kind::text},
    {"lock_wait", option_kind::seconds},
    {"begin_type", option_kind::text},
    {"declared_copy_types", option_kind::flag},
    {"checked_values", option_kind::flag},
    {"keep_existing", option_kind::flag},
    {"end_type", option_kind::text},
    {"unit", option_kind::text},
    {"closed", option_kind::text},
    {"window", option_kind::window},
    {"window_dates", option_kind::flag},
    {"days_col", option_kind::text},
    {"digits", option_kind::number},
    {"max_rows", option_kind::number},
};

// The position of a name is cast to period_unit, so this order must stay that of the enum: "day"
// is 0, "month" is 2.
const char* const unit_names[] = {"day", "week", "month", "quarter", "year"};
// Cast by position to interval_ends in the same way; reordering one without the other would change
// the meaning of a setting without an error.
const char* const end_names[] = {"both", "left", "right"};

// The index of name among names (count of them); count if none.
template <std::size_t count>
std::size_t index_of(const char* const (&names)[count], const std::string& name) {
    std::size_t i = 0;
    while (i < count && name != names[i]) ++i;
    return i;
}

// A whole number of a setting (a window bound, max_rows), one inside the
// extremes, so that an open range may run one beyond a window (source_row_reader).
std::int64_t bounded_integer(double value) {
    // Both limits are 2^63 as a double, and casting a value beyond the range of int64 is
    // undefined, so such values, infinities included, are caught first. Others lose their
    // fraction: 2.9 becomes 2. NaN would pass both tests, which is why fits refuses it.
    if (value <= -9.2233720368547758e18) return INT64_MIN + 1;
    if (value >= 9.2233720368547758e18) return INT64_MAX - 1;
    return static_cast<std::int64_t>(value);
}

// The match is exact and case-sensitive; the pointer goes into the static table and so stays
// valid.
const option_name* find_option(const char* name) {
    for (const option_name& option : option_names) {
        if (std::strcmp(option.name, name) == 0) return &option;
    }
    return nullptr;
}

// In each chain the type is tested before the data is read, since REAL and LOGICAL are only meant
// for vectors of their own type. An integer such as 5L is therefore refused where a number is
// expected.
bool fits(SEXP value, option_kind kind) {
    if (kind == option_kind::text) {
        return TYPEOF(value) == STRSXP && Rf_length(value) == 1 &&
               STRING_ELT(value, 0) != NA_STRING;
    }
    if (kind == option_kind::seconds) return is_seconds(value);
    if (kind == option_kind::number) {
        return TYPEOF(value) == REALSXP && Rf_length(value) == 1 && !ISNAN(REAL(value)[0]);
    }
    if (kind == option_kind::window) {
        // Equal bounds are allowed, a window of one value; infinite ones pass too and are clamped
        // later by bounded_integer.
        return TYPEOF(value) == REALSXP && Rf_length(value) == 2 && !ISNAN(REAL(value)[0]) &&
               !ISNAN(REAL(value)[1]) && REAL(value)[0] <= REAL(value)[1];
    }
    return TYPEOF(value) == LGLSXP && Rf_length(value) == 1 && LOGICAL(value)[0] != NA_LOGICAL;
}

// A list without names gives "" for each element, which matches no setting and is so reported as
// unknown.
const char* option_name_at(SEXP names, R_xlen_t i) {
    return names == R_NilValue ? "" : R_CHAR(STRING_ELT(names, i));
}

// set_method refers to these by index, the writer first.
const char* const bulk_ways[] = {"bulk writer", "bulk one statement"};

}  // namespace

const char* argument_error(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                           SEXP pVerbose, bool empty_columns) {
    if (TYPEOF(pParams) != STRSXP) return "pParams must be character!";
    // read_run_params reads positions 0 to 5 on the strength of this test.
    if (Rf_length(pParams) != 6) return "pParams must have length 6!";
    if (TYPEOF(pCopyCol) != STRSXP) return "pCopyCol must be character";
    if (TYPEOF(pCopyColTypes) != STRSXP) return "pCopyColTypes must be character";
    if (TYPEOF(pExpCol) != STRSXP) return "pExpCol must be character!";
    if (TYPEOF(pVerbose) != INTSXP) return "pVerbose must be integer!";
    if (Rf_length(pCopyCol) != Rf_length(pCopyColTypes)) {
        return "pCopyCol and pCopyColTypes must have equal length!";
    }
    // Only the two tests for emptiness are waived; the types and the equal lengths of copy columns
    // and their types are required either way.
    if (empty_columns) return nullptr;
    if (Rf_length(pCopyCol) == 0) return "pCopyCols must not be empty!";
    if (Rf_length(pExpCol) == 0) return "pExpandCols must not be empty!";
    return nullptr;
}

run_params read_run_params(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                           SEXP pVerbose) {
    run_params params;
    params.db_path = element(pParams, 0);
    params.source_table = element(pParams, 1);
    params.out_table = element(pParams, 2);
    params.begin_col = element(pParams, 3);
    params.end_col = element(pParams, 4);
    params.pos_col = element(pParams, 5);
    params.copy_cols = elements(pCopyCol);
    params.copy_types = elements(pCopyColTypes);
    params.exp_cols = elements(pExpCol);
    // An empty pVerbose asks for nothing: quiet.
    params.verbose = Rf_length(pVerbose) > 0 && INTEGER(pVerbose)[0] != 0;
    return params;
}

bool is_seconds(SEXP value) {
    // std::isnan is true for R's NA as well as NaN, while Inf passes and is capped in
    // milliseconds.
    return TYPEOF(value) == REALSXP && Rf_length(value) == 1 && !std::isnan(REAL(value)[0]) &&
           REAL(value)[0] >= 0;
}

std::int64_t milliseconds(double seconds) {
    const double year_ms = 365.0 * 24 * 3600 * 1000;
    // The cap comes before the rounding, because llround has no usable result for Inf. 1.5 seconds
    // give 1500, Inf gives 31536000000.
    return static_cast<std::int64_t>(std::llround(std::min(seconds * 1000, year_ms)));
}

const char* run_options_error(SEXP pOptions) {
    if (TYPEOF(pOptions) != VECSXP) return "pOptions must be a list!";
    const SEXP names = Rf_getAttrib(pOptions, R_NamesSymbol);
    for (R_xlen_t i = 0; i < Rf_xlength(pOptions); ++i) {
        const option_name* option = find_option(option_name_at(names, i));
        if (option == nullptr) return "pOptions: every element must be a known setting!";
        // Has to precede the look at unit and closed below, which read the value as a string
        // without testing its type.
        if (!fits(VECTOR_ELT(pOptions, i), option->kind)) {
            return "pOptions: a setting has a value of the wrong type!";
        }
        const SEXP value = VECTOR_ELT(pOptions, i);
        const std::string name = option->name;
        if ((name == "unit" && index_of(unit_names, R_CHAR(STRING_ELT(value, 0))) ==
                                   std::size(unit_names)) ||
            (name == "closed" &&
             index_of(end_names, R_CHAR(STRING_ELT(value, 0))) == std::size(end_names))) {
            return "pOptions: unknown unit or interval ends!";
        }
    }
    return nullptr;
}

// Expects params as read_run_params filled it, because the copy types are rewritten in place.
// R_NilValue has length 0, so the loop is skipped and nothing changes. If a name occurs twice, the
// later element wins.
void read_run_options(SEXP pOptions, run_params& params) {
    const SEXP names = Rf_getAttrib(pOptions, R_NamesSymbol);
    bool declared_copy_types = false;
    for (R_xlen_t i = 0; i < Rf_xlength(pOptions); ++i) {
        const std::string name = option_name_at(names, i);
        const SEXP value = VECTOR_ELT(pOptions, i);
        // Flag and text get neutral values when the element is of another type; numbers are read
        // only under their own names, where the type is already known.
        const bool flag = TYPEOF(value) == LGLSXP && LOGICAL(value)[0] != 0;
        const std::string text = TYPEOF(value) == STRSXP ? R_CHAR(STRING_ELT(value, 0)) : "";
        if (name == "id_col") params.id_col = text;
        if (name == "out_id_col") params.out_id_col = text;
        if (name == "rid_col") params.rid_col = text;
        if (name == "lock_wait") params.lock_wait_ms = milliseconds(REAL(value)[0]);
        // Types that the source declares: always written in a form that is safe.
        if (name == "id_type") params.rid_type = writable_type_name(text);
        if (name == "begin_type") params.begin_type = writable_type_name(text);
        if (name == "declared_copy_types") declared_copy_types = flag;
        if (name == "checked_values") params.checked_values = flag;
        if (name == "keep_existing") params.keep_existing = flag;
        if (name == "end_type") params.end_type = writable_type_name(text);
        if (name == "unit" && index_of(unit_names, text) < std::size(unit_names)) {
            params.unit = static_cast<period_unit>(index_of(unit_names, text));
        }
        if (name == "closed" && index_of(end_names, text) < std::size(end_names)) {
            params.closed = static_cast<interval_ends>(index_of(end_names, text));
        }
        if (name == "window") {
            params.has_window = true;
            params.window_first = bounded_integer(REAL(value)[0]);
            params.window_last = bounded_integer(REAL(value)[1]);
        }
        if (name == "window_dates") params.window_dates = flag;
        if (name == "days_col") params.days_col = text;
        if (name == "digits") params.digits = static_cast<int>(REAL(value)[0]);
        if (name == "max_rows") params.max_rows = bounded_integer(REAL(value)[0]);
    }
    // Acted on after the loop, so that the last value given for the setting decides.
    if (!declared_copy_types) return;
    for (std::string& type : params.copy_types) type = writable_type_name(type);
}

bool is_method_name(const char* name) {
    if (std::strcmp(name, "rows") == 0 || std::strcmp(name, "bulk") == 0) return true;
    for (const char* way : bulk_ways) {
        if (std::strcmp(name, way) == 0) return true;
    }
    return false;
}

// Any name but "rows" selects the bulk method, so is_method_name must have accepted it before.
// "bulk writer" gives bulk with the writer way, while plain "bulk" matches neither entry and
// leaves the way as chosen.
void set_method(run_params& params, const char* name) {
    params.method = std::strcmp(name, "rows") == 0 ? method_kind::rows : method_kind::bulk;
    params.way = std::strcmp(name, bulk_ways[0]) == 0   ? write_way::writer
                 : std::strcmp(name, bulk_ways[1]) == 0 ? write_way::one_statement
                                                        : write_way::chosen;
}
