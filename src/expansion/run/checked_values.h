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
// read, expansion values that are numbers. The first row in the expansion's
// order that breaks one of these throws expansion_error with its id and value.
class checked_values {
public:
    // For the rows of source_query(params): id, the two bounds, the copy
    // columns, then the expansion columns.
    explicit checked_values(const run_params& params);

    // Checks a row whose bounds are both not NULL. True when they are dates:
    // the row and its days (or its inverted range) are then counted into
    // counts; numbers are left to the pass's usual count.
    bool check_row(sqlite3_stmt* stmt, source_survey_counts& counts);

private:
    void check_id(sqlite3_stmt* stmt) const;
    void check_expansion_values(sqlite3_stmt* stmt) const;

    const run_params& params_;
    // Ids must be whole numbers, for the integer read of the rows method.
    bool whole_ids_;
    int first_exp_column_;
    // Whether the rows so far have dates or numbers as bounds, and the first of them.
    enum class row_kind { none, numbers, dates } kind_ = row_kind::none;
    std::string first_row_id_;
};

#endif
