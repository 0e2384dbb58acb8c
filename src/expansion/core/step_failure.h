#ifndef QUORVANE_EXPANSION_CORE_STEP_FAILURE_H
#define QUORVANE_EXPANSION_CORE_STEP_FAILURE_H

#include "expansion/core/expansion_error.h"
#include "sqlite/sqlite_con.h"

#include <string>

// The R error text for a step that failed in SQLite: the step's own words, then
// SQLite's account of the most recent failure on the connection, in parentheses.
std::string sqlite_failure(sqlite::sqlite_con& con, const std::string& text);

// Closes the connection (rolling back what the run began) and throws
// expansion_error with sqlite_failure's text (and ending after it), read
// before the close loses it; run_interrupted instead when the user's
// interrupt stopped the step.
[[noreturn]] void close_on_failure(sqlite::sqlite_con& con, const std::string& text,
                                   failure_kind kind = failure_kind::run,
                                   const std::string& ending = "");

#endif
