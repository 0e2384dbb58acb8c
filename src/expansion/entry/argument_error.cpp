/*
 * Checks the R types of the call's arguments before their contents are used, and returns the
 * message of the first mismatch as a string literal that nobody has to free.
 */
#include "expansion/entry/call_arguments.h"

const char* argument_error(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                           SEXP pVerbose, bool empty_columns) {
    if (TYPEOF(pParams) != STRSXP) return "pParams must be character!";
    if (Rf_length(pParams) != 6) return "pParams must have length 6!";
    if (TYPEOF(pCopyCol) != STRSXP) return "pCopyCol must be character";
    if (TYPEOF(pCopyColTypes) != STRSXP) return "pCopyColTypes must be character";
    if (TYPEOF(pExpCol) != STRSXP) return "pExpCol must be character!";
    if (TYPEOF(pVerbose) != INTSXP) return "pVerbose must be integer!";
    if (Rf_length(pCopyCol) != Rf_length(pCopyColTypes)) {
        return "pCopyCol and pCopyColTypes must have equal length!";
    }
    if (empty_columns) return nullptr;
    // The lengths were found equal above, so this covers pCopyColTypes too.
    if (Rf_length(pCopyCol) == 0) return "pCopyCols must not be empty!";
    if (Rf_length(pExpCol) == 0) return "pExpandCols must not be empty!";
    return nullptr;
}
