#include "expansion/entry/expand_call.h"
#include "expansion/expansion.h"
#include "expansion/entry/call_arguments.h"
#include "expansion/entry/method_name.h"

// The routine of the R function: the entry point's arguments and checks (but
// copy and expansion columns may be empty), then the progress bar switch, the
// method and the settings of the run.
extern "C" SEXP expand_table_with(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                                  SEXP pVerbose, SEXP pProgress, SEXP pMethod, SEXP pOptions) {
    if (const char* error =
            argument_error(pParams, pCopyCol, pCopyColTypes, pExpCol, pVerbose, true)) {
        Rf_error("%s", error);
    }
    if (TYPEOF(pProgress) != LGLSXP || Rf_length(pProgress) != 1 ||
        LOGICAL(pProgress)[0] == NA_LOGICAL) {
        Rf_error("%s", "pProgress must be TRUE or FALSE!");
    }
    if (TYPEOF(pMethod) != STRSXP || Rf_length(pMethod) != 1 ||
        !is_method_name(R_CHAR(STRING_ELT(pMethod, 0)))) {
        Rf_error("%s", "pMethod must be \"rows\" or \"bulk\"!");
    }
    if (const char* error = run_options_error(pOptions)) Rf_error("%s", error);
    return expand_call(pParams, pCopyCol, pCopyColTypes, pExpCol, pVerbose,
                       LOGICAL(pProgress)[0] != 0, R_CHAR(STRING_ELT(pMethod, 0)), pOptions);
}
