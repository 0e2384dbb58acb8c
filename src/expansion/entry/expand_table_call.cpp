#include "expansion/entry/call_arguments.h"
#include "expansion/entry/expand_call.h"
#include "expansion/expansion.h"

// The .Call entry point: the rows method without a progress bar, none of the
// R function's settings, the synchronous setting off and SQLite's own page
// cache.
extern "C" SEXP expand_table(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                             SEXP pVerbose) {
    return expand_call(pParams, pCopyCol, pCopyColTypes, pExpCol, pVerbose, call_options());
}
