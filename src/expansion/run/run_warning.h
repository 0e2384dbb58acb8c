#ifndef QUORVANE_EXPANSION_RUN_RUN_WARNING_H
#define QUORVANE_EXPANSION_RUN_RUN_WARNING_H

#include "expansion/core/run_findings.h"
#include "expansion/run/old_output_check.h"

#include <cstdint>
#include <string>

// The run's one R warning, every finding in one sentence; empty when there is
// nothing to say. attempted_rows: the positions processed, failed inserts
// included; with_reports: the warning carries the first reports of the log.
std::string run_warning(const run_findings& findings, std::int64_t attempted_rows,
                        const old_output_dependents& old_output, bool with_reports);

#endif
