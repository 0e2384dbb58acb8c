#ifndef QUORVANE_CALL_ARGUMENTS_H
#define QUORVANE_CALL_ARGUMENTS_H

#include "expansion/run/run_params.h"
#include "r_api.h"

// The message of the first of the nine argument checks that fails, or null.
const char* argument_error(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                           SEXP pVerbose);

// Copies arguments that passed argument_error into run parameters.
run_params read_run_params(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                           SEXP pVerbose);

#endif
