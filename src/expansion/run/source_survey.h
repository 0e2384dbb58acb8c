#ifndef QUORVANE_EXPANSION_RUN_SOURCE_SURVEY_H
#define QUORVANE_EXPANSION_RUN_SOURCE_SURVEY_H

#include "expansion/core/run_findings.h"
#include "expansion/core/run_params.h"
#include "sqlite/sqlite_con.h"

#include <cstdint>

// What one pass over the source finds before anything is written.
struct source_survey_counts {
    // The output rows that the source gives, its bounds read as the methods
    // read them: the progress bar's total.
    double positions = 0;
    std::uint64_t source_rows = 0;
    std::uint64_t null_bound_rows = 0;
    // The ranges (inverted, fractional) as source_row_reader counts them
    // and, for the rows method, what its text read changes, per column.
    run_findings findings;
};

// Reads the run's own source query (source_query), so that its rows come in
// the order in which the run expands them, each row with source_row_reader.
// The copy and expansion values are surveyed only for the rows method, which
// reads them as text; the bulk method copies them exactly. What the reader
// refuses (and, for the rows method, an id that is no whole number) throws
// expansion_error; so does a failure of the query, and an interrupt (asked
// every expand_job_interrupt_interval rows) throws run_interrupted.
source_survey_counts survey_source(sqlite::sqlite_con& con, const run_params& params);

// The pass of a run before it writes, in its transaction before the output
// table is dropped: survey_source for the rows method, whose text read needs
// it, where BLOB copy values that the rows method cannot copy throw
// expansion_error while nothing has changed yet. The bulk method makes none
// and counts what its read finds as it writes, so that it reads the source
// once; its counts are then empty but for the columns' names.
source_survey_counts survey_before_write(sqlite::sqlite_con& con, const run_params& params);

#endif
