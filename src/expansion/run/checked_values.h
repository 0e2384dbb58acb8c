#ifndef QUORVANE_CHECKED_VALUES_H
#define QUORVANE_CHECKED_VALUES_H

#include "expansion/run/source_survey.h"
#include "sqlite/sqlite_con.h"

#include <cstdint>
#include <string>

// The R function's reading of a source row in the pass over the source (see
// run_params::checked_values): range bounds that are numbers or ISO dates
// (both bounds of a row, and every row alike), ids that the rows method can
// read, expansion values that are numbers. The first row in the expansion's
// order that breaks one of these throws expansion_error with its id and value.
class checked_values {
public:
    // For the row layout of source_query: id, the two bounds, copy_count copy
    // columns, then the expansion columns.
    checked_values(const survey_reading& reading, std::size_t copy_count);

    // Checks a row whose bounds are both not NULL. True when they are dates:
    // the row and its days are then counted into counts; numbers are left to
    // the pass's usual count.
    bool check_row(sqlite3_stmt* stmt, source_survey_counts& counts);

private:
    void check_id(sqlite3_stmt* stmt) const;
    void check_expansion_values(sqlite3_stmt* stmt) const;

    const survey_reading& reading_;
    int first_exp_column_;
    // Whether the rows so far have dates or numbers as bounds, and the first of them.
    enum class row_kind { none, numbers, dates } kind_ = row_kind::none;
    std::string first_row_id_;
};

#endif
