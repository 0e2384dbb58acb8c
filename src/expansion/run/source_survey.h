#ifndef QUORVANE_SOURCE_SURVEY_H
#define QUORVANE_SOURCE_SURVEY_H

#include "expansion/run/run_params.h"
#include "sqlite/sqlite_con.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// What one copy column holds that its text, the form in which the rows method
// reads it, does not carry.
struct copy_column_survey {
    std::string name;
    std::uint64_t blob_values = 0;
    // REAL values whose text (15 significant digits) gives back another double.
    std::uint64_t rounded_values = 0;
};

// What one pass over the source finds before anything is written.
struct source_survey_counts {
    // The output rows that the source gives, its bounds read as the row
    // callback reads them: the progress bar's total.
    double positions = 0;
    std::uint64_t source_rows = 0;
    std::uint64_t null_bound_rows = 0;
    // Rows whose bounds are not whole numbers, and the first of them: its id
    // and the text of its first such bound.
    std::uint64_t fractional_bound_rows = 0;
    std::string first_fractional_id;
    std::string first_fractional_text;
    // In the order of the copy columns.
    std::vector<copy_column_survey> copy_columns;
    // Rows whose bounds are ISO dates, read as days (only by the checked
    // reading); then every expanded row's are, and positions counts days.
    std::uint64_t date_bound_rows = 0;
};

// How the pass reads the source.
struct survey_reading {
    std::string begin_col;
    std::string end_col;
    std::string id_col = "id";
    // Read and checked only by the checked reading, which reads the columns
    // of the expansion's own query, and so its rows in the same order.
    std::list<std::string> exp_cols;
    // The R function's reading (run_params::checked_values), see checked_values.h.
    bool checked = false;
    // Ids must be whole numbers, for the integer read of the rows method.
    bool whole_ids = false;
};

// Reads id, the two bounds and the copy columns of every row of source_table
// in one query. A failure of the query throws expansion_error, an interrupt
// (asked every expand_job_interrupt_interval rows) run_interrupted.
source_survey_counts survey_source(sqlite::sqlite_con& con, const std::string& source_table,
                                   const std::string& begin_col, const std::string& end_col,
                                   const std::list<std::string>& copy_cols);

// survey_source with reading's columns and way of reading; the checked
// reading throws expansion_error at the first row it refuses.
source_survey_counts survey_source(sqlite::sqlite_con& con, const std::string& source_table,
                                   const survey_reading& reading,
                                   const std::list<std::string>& copy_cols);

// The run's survey, in its transaction before the output table is dropped:
// survey_source, keeping of the copy findings only those that the method of
// params does not copy exactly. BLOB copy values that it cannot copy throw
// expansion_error, while nothing has changed yet.
source_survey_counts survey_run_source(sqlite::sqlite_con& con, const run_params& params);

#endif
