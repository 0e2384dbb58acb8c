#include "expansion/entry/expand_call.h"
#include "expansion/entry/r_condition.h"
#include "expansion/expansion.h"
#include "expansion/entry/call_arguments.h"

namespace {

// 16 MiB of page cache for the run's transaction: a rerun over 5M rows synced
// 20 times instead of 122 with SQLite's 2 MiB (8 with 64 MiB, at four times
// the memory).
constexpr int durable_cache_kib = 16 * 1024;

bool is_flag(SEXP value) {
    return TYPEOF(value) == LGLSXP && Rf_length(value) == 1 && LOGICAL(value)[0] != NA_LOGICAL;
}

}  // namespace

// The routine of the R function: the entry point's arguments and checks (but
// copy and expansion columns may be empty), then the progress bar switch, the
// method, whether to add to the output table, whether the log's reports go
// into the warning, and the settings of the run; its conditions carry classes.
extern "C" SEXP expand_table_with(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                                  SEXP pVerbose, SEXP pProgress, SEXP pMethod, SEXP pAppend,
                                  SEXP pQuiet, SEXP pOptions) {
    if (const char* error =
            argument_error(pParams, pCopyCol, pCopyColTypes, pExpCol, pVerbose, true)) {
        signal_error(error, failure_kind::argument);
    }
    if (!is_flag(pProgress)) {
        signal_error("pProgress must be TRUE or FALSE!", failure_kind::argument);
    }
    if (TYPEOF(pMethod) != STRSXP || Rf_length(pMethod) != 1 ||
        !is_method_name(R_CHAR(STRING_ELT(pMethod, 0)))) {
        signal_error("pMethod must be \"rows\" or \"bulk\"!", failure_kind::argument);
    }
    if (!is_flag(pAppend)) signal_error("pAppend must be TRUE or FALSE!", failure_kind::argument);
    if (!is_flag(pQuiet)) signal_error("pQuiet must be TRUE or FALSE!", failure_kind::argument);
    if (const char* error = run_options_error(pOptions)) {
        signal_error(error, failure_kind::argument);
    }
    call_options options;
    options.progress = LOGICAL(pProgress)[0] != 0;
    options.method = R_CHAR(STRING_ELT(pMethod, 0));
    options.append = LOGICAL(pAppend)[0] != 0;
    options.reports_in_warning = LOGICAL(pQuiet)[0] != 0;
    options.r_function = true;
    // Synchronous FULL: a power cut or an OS crash during or soon after the run
    // leaves the file whole, with the old or the new table. The larger cache
    // spills, and so syncs, far less often.
    options.synchronous = sqlite::sqlite_con::SYNC_FULL;
    options.cache_kib = durable_cache_kib;
    options.settings = pOptions;
    return expand_call(pParams, pCopyCol, pCopyColTypes, pExpCol, pVerbose, options);
}
