#ifndef QUORVANE_EXPANSION_ENTRY_R_CONDITION_H
#define QUORVANE_EXPANSION_ENTRY_R_CONDITION_H

#include "expansion/core/expansion_error.h"

// The R function's conditions carry classes, so that tryCatch() can tell them
// apart: errors are "quorvane_error" (with a subclass for the kinds other
// than failure_kind::run: "quorvane_lock_error", "quorvane_in_use_error",
// "quorvane_source_error", "quorvane_argument_error", "quorvane_size_error"), warnings
// "quorvane_warning". They are signalled through base R's stop() and
// warning(), without a call: the R function sets its own. Both may leave by
// a longjmp, so no C++ object may be alive in the caller.

// Does not return.
[[noreturn]] void signal_error(const char* message, failure_kind kind);

void signal_warning(const char* message);

#endif
