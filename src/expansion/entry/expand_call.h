#ifndef QUORVANE_EXPANSION_ENTRY_EXPAND_CALL_H
#define QUORVANE_EXPANSION_ENTRY_EXPAND_CALL_H

#include "r_api.h"

// What the R function's routine asks beyond the entry point's arguments; the
// defaults are the entry point's. Plain values: they outlive the run's objects.
struct call_options {
    bool progress = false;
    const char* method = "rows";
    bool append = false;
    // The log's reports of failed inserts and skipped rows go into the
    // warning instead of onto the console.
    bool reports_in_warning = false;
    // The R function's ways: conditions with classes (r_condition.h) and the
    // count of the rows written (failed inserts not counted) as the result.
    bool r_function = false;
    // PRAGMA synchronous during the run and its page cache (see run_params).
    int synchronous = 0;
    int cache_kib = 0;
    // The settings of the R function's run, a named list (read_run_options);
    // R_NilValue for none.
    SEXP settings = R_NilValue;
};

// The body of the .Call routines: checks the entry point's arguments, runs one
// expansion as options say, and returns the count, or raises the run's R
// error, interrupt or warning once every C++ object is gone.
SEXP expand_call(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol, SEXP pVerbose,
                 const call_options& options);

#endif
