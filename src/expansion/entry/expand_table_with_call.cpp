#include "expansion/entry/expand_call.h"
#include "expansion/expansion.h"
#include "expansion/entry/call_arguments.h"

#include <cstring>

namespace {

// 16 MiB of page cache for the run's transaction: a rerun over 5M rows synced
// 20 times instead of 122 with SQLite's 2 MiB (8 with 64 MiB, at four times
// the memory).
constexpr int durable_cache_kib = 16 * 1024;

}  // namespace

// The routine of the R function: the entry point's arguments and checks, then
// the progress bar switch and the method.
extern "C" SEXP expand_table_with(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                                  SEXP pVerbose, SEXP pProgress, SEXP pMethod) {
    if (const char* error = argument_error(pParams, pCopyCol, pCopyColTypes, pExpCol, pVerbose)) {
        Rf_error("%s", error);
    }
    if (TYPEOF(pProgress) != LGLSXP || Rf_length(pProgress) != 1 ||
        LOGICAL(pProgress)[0] == NA_LOGICAL) {
        Rf_error("%s", "pProgress must be TRUE or FALSE!");
    }
    if (TYPEOF(pMethod) != STRSXP || Rf_length(pMethod) != 1 ||
        (std::strcmp(R_CHAR(STRING_ELT(pMethod, 0)), "rows") != 0 &&
         std::strcmp(R_CHAR(STRING_ELT(pMethod, 0)), "bulk") != 0)) {
        Rf_error("%s", "pMethod must be \"rows\" or \"bulk\"!");
    }
    // Synchronous FULL: a power cut or an OS crash during or soon after the run
    // leaves the file whole, with the old or the new table. The larger cache
    // spills, and so syncs, far less often.
    return expand_call(pParams, pCopyCol, pCopyColTypes, pExpCol, pVerbose,
                       run_choices{LOGICAL(pProgress)[0] != 0, R_CHAR(STRING_ELT(pMethod, 0)),
                                   sqlite::sqlite_con::SYNC_FULL, durable_cache_kib});
}
