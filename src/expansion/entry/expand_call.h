#ifndef QUORVANE_EXPAND_CALL_H
#define QUORVANE_EXPAND_CALL_H

#include "r_api.h"

#include <string>

// What the routine of the R function and the .Call entry point choose
// differently for their runs (see run_params), in plain values that an R
// error can leave behind.
struct run_choices {
    bool progress;
    const char* method;
    int synchronous;
    int cache_kib;
};

// The body of the .Call routines: checks the entry point's arguments, runs one
// expansion with the given choices, and returns the count, or raises the
// run's R error, interrupt or warning once every C++ object is gone.
SEXP expand_call(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol, SEXP pVerbose,
                 const run_choices& choices);

#endif
