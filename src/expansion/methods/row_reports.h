#ifndef QUORVANE_EXPANSION_METHODS_ROW_REPORTS_H
#define QUORVANE_EXPANSION_METHODS_ROW_REPORTS_H

#include "expansion/expansion.h"

#include <cstdint>
#include <functional>
#include <string>

// A run reports this many failures line by line; the rest are only counted, so
// that console text and memory stay bounded whatever the number of failures.
constexpr std::uint64_t reported_failures = 10;
// Of these, the first ones that a run's warning can carry (run_findings::reports).
constexpr std::size_t warned_reports = 3;

// Failures of the file, the lock or the memory rather than of one row's
// values, and the user's interrupt: no later insert of the run can escape them.
bool is_lasting_failure(int result);

// Counts a failed insert of the job and, within the limit, logs the statement's
// error line (prefix and the result message) and the callback's. Returns false
// when the failure is one that every further insert would meet too: the run
// must stop, and the job keeps its result and message. An interrupted
// statement is no failure: it only marks the job interrupted.
// row names the failed output row for a report in words ("position 3 of the
// source row with id 2"), called only for such a report, after SQLite's
// message is taken; null where the way cannot tell.
bool record_failed_insert(expand_job& job, sqlite::sqlite_stmt& stmt, int result,
                          const char* prefix,
                          const std::function<std::string()>& row = nullptr);

// Counts a source row skipped for a NULL range bound and, within the limit,
// logs it as messages name it (source_row_reader::row_name).
void report_null_bound(expand_job& job, std::ostream& log_stream, const std::string& row);

// Logs how many failures and skipped rows were counted beyond the limit.
void log_unreported(const expand_job& job, std::ostream& log_stream);

#endif
