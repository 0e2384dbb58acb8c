#ifndef QUORVANE_CHECKED_VALUES_H
#define QUORVANE_CHECKED_VALUES_H

#include "expansion/run/run_params.h"
#include "expansion/run/source_survey.h"
#include "sqlite/sqlite_con.h"

#include <cstdint>
#include <string>

// The R function's reading of a source row in the pass over the source (see
// run_params::checked_values): range bounds that are numbers or ISO dates
// (both bounds of a row, and every row alike), ids that the rows method can
// read. The first row in the expansion's order that breaks one of these
// throws expansion_error with its id and value. Rows of numbers, the usual
// ones, cost a comparison or two.
class checked_values {
public:
    // For the rows of source_query(params): id, the two bounds, the copy
    // columns, then the expansion columns.
    explicit checked_values(const run_params& params);

    // Checks a row whose bounds, of these storage classes, are both not NULL.
    // True when they are dates: the row and its days (or its inverted range)
    // are then counted into counts; numbers are left to the pass's usual count.
    bool check_row(sqlite3_stmt* stmt, int first_type, int last_type,
                   source_survey_counts& counts) {
        if (kind_ == row_kind::numbers && is_number_type(first_type) &&
            is_number_type(last_type)) {
            if (whole_ids_) check_id(stmt);
            return false;
        }
        return check_bounds(stmt, counts);
    }

    // Throws the refusal of the value in column of the present row, an
    // expansion column that is_number_value refused.
    [[noreturn]] void refuse_expansion_value(sqlite3_stmt* stmt, int column) const;

private:
    static bool is_number_type(int type) { return type == SQLITE_INTEGER || type == SQLITE_FLOAT; }
    bool check_bounds(sqlite3_stmt* stmt, source_survey_counts& counts);
    void check_id(sqlite3_stmt* stmt) const;

    const run_params& params_;
    // Ids must be whole numbers, for the integer read of the rows method.
    bool whole_ids_;
    // Whether the rows so far have dates or numbers as bounds, and the first of them.
    enum class row_kind { none, numbers, dates } kind_ = row_kind::none;
    std::string first_row_id_;
};

// A TEXT that SQLite would store as a number in a column of REAL or NUMERIC
// affinity: a decimal number with blanks around it, say, but no hex or
// thousands separator.
bool is_number_text(sqlite3_value* value);

// Whether an expansion value can be divided: a number, a NULL, or a TEXT that
// is_number_text takes; not a BLOB.
inline bool is_number_value(sqlite3_value* value, int type) {
    return type != SQLITE_BLOB && (type != SQLITE_TEXT || is_number_text(value));
}

// The R error for an expansion value that is_number_value refused: the value
// in column of the present row of stmt (whose column 0 is the id), of the
// expansion column name.
std::string expansion_value_refusal(sqlite3_stmt* stmt, int column, const std::string& name);

#endif
