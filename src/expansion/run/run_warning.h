#ifndef QUORVANE_RUN_WARNING_H
#define QUORVANE_RUN_WARNING_H

#include "expansion/expansion.h"
#include "expansion/run/old_output_check.h"
#include "expansion/run/source_survey.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Per column with such values: its name and their count.
using column_counts = std::vector<std::pair<std::string, std::uint64_t>>;

// What a run learned on the way that the caller must hear of although the run
// went through: from its job record and from the survey of its source.
struct run_findings {
    std::int64_t attempted_rows = 0;
    std::uint64_t failed_inserts = 0;
    std::uint64_t ignored_rows = 0;
    std::uint64_t null_bound_rows = 0;
    std::uint64_t inverted_range_rows = 0;
    std::uint64_t fractional_bound_rows = 0;
    std::string first_fractional_id;
    std::string first_fractional_text;
    // What the rows method's text read changed: REAL copy values that it
    // rounded, infinite ones that it stored as text, TEXT values that it cut
    // at a NUL, and REAL expansion values that it rounded.
    column_counts rounded_copy_values;
    column_counts infinite_copy_values;
    column_counts nul_copy_values;
    column_counts rounded_expansion_values;
    // What the replace of the old output table dropped or redirected.
    old_output_dependents old_output;
    // The first lines of the log's reports, when the warning stands in for the log.
    std::vector<std::string> reports;
};

// with_reports: the warning carries the job's first reports.
run_findings gather_findings(const expand_job& job, const source_survey_counts& survey,
                             const old_output_dependents& old_output, bool with_reports);

// The run's one R warning, every finding in one sentence; empty when there is
// nothing to say.
std::string run_warning(const run_findings& findings);

#endif
