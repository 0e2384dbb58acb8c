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
    // REAL infinities, whose text is 'Inf' or '-Inf'.
    std::uint64_t infinite_values = 0;
    // TEXT values with a NUL character, at which their text ends.
    std::uint64_t nul_values = 0;
};

// The REAL values of one expansion column whose text gives back another double.
struct expansion_column_survey {
    std::string name;
    std::uint64_t rounded_values = 0;
};

// What one pass over the source finds before anything is written.
struct source_survey_counts {
    // The output rows that the source gives, its bounds read as the row
    // callback reads them: the progress bar's total.
    double positions = 0;
    std::uint64_t source_rows = 0;
    std::uint64_t null_bound_rows = 0;
    // Rows whose last position comes before their first: they give no rows.
    std::uint64_t inverted_range_rows = 0;
    // Rows whose bounds are not whole numbers, and the first of them: its id
    // and the text of its first such bound.
    std::uint64_t fractional_bound_rows = 0;
    std::string first_fractional_id;
    std::string first_fractional_text;
    // In the order of the copy and of the expansion columns.
    std::vector<copy_column_survey> copy_columns;
    std::vector<expansion_column_survey> expansion_columns;
    // Rows whose bounds are ISO dates, read as days (by the R function's
    // reading only); then every expanded row's are, and positions counts days.
    std::uint64_t date_bound_rows = 0;
};

// Reads the run's own source query (source_query), so that its rows come in
// the order in which the run expands them. The copy and expansion values are
// surveyed only for the rows method, which reads them as text; the bulk
// method copies them exactly. The R function's reading (checked_values) also
// reads dates and refuses what cannot be expanded. A failure of the query throws expansion_error,
// an interrupt (asked every expand_job_interrupt_interval rows) run_interrupted.
source_survey_counts survey_source(sqlite::sqlite_con& con, const run_params& params);

// The run's survey, in its transaction before the output table is dropped:
// survey_source, where BLOB copy values that the rows method cannot copy throw
// expansion_error, while nothing has changed yet.
source_survey_counts survey_run_source(sqlite::sqlite_con& con, const run_params& params);

// The pass of a run before it writes: survey_run_source for the rows method,
// whose text read needs it; the bulk method makes none and counts what its
// read finds as it writes (expand_job::ranges), so that it reads the source
// once. Its counts are then empty.
source_survey_counts survey_before_write(sqlite::sqlite_con& con, const run_params& params);

#endif
