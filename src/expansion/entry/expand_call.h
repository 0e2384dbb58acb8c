#ifndef QUORVANE_EXPAND_CALL_H
#define QUORVANE_EXPAND_CALL_H

#include "r_api.h"

#include <string>

// The body of the .Call routines, for arguments that their checks passed:
// runs one expansion with the given progress, method and settings (a list,
// see run_options_error) and returns the count, or raises the run's R error,
// interrupt or warning once every C++ object is gone.
SEXP expand_call(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol, SEXP pVerbose,
                 bool progress, const char* method, SEXP pOptions);

#endif
