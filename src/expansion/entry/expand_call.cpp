#include "expansion/entry/entry_failure.h"
#include "expansion/entry/expand_call.h"
#include "expansion/entry/r_condition.h"
#include "expansion/expansion.h"
#include "expansion/core/expansion_error.h"
#include "expansion/run/expansion_run.h"
#include "expansion/entry/call_arguments.h"
#include "rconsole/rconsole.h"

#include "sqlite/clock_ms.h"

#include <climits>
#include <cstdio>

namespace {

SEXP count_vector(std::int64_t count) {
    SEXP result;
    if (count <= INT_MAX) {
        result = Rf_protect(Rf_allocVector(INTSXP, 1));
        INTEGER(result)[0] = static_cast<int>(count);
    } else {
        result = Rf_protect(Rf_allocVector(REALSXP, 1));
        REAL(result)[0] = static_cast<double>(count);
    }
    Rf_unprotect(1);
    return result;
}

// The last line of the R function's log.
void print_finished(std::int64_t written, std::int64_t started_ms) {
    char line[128];
    std::snprintf(line, sizeof line, "[expand_table] Finished: %lld rows written in %.2f s.\n",
                  static_cast<long long>(written),
                  static_cast<double>(sqlite::now_ms() - started_ms) / 1000);
    r_print(line);
}

}  // namespace

// R's error, warning and interrupt exits longjmp and would skip destructors, so
// the run's C++ objects all live inside the body; what R must hear of is copied
// into plain buffers and raised only after the body has been left.
SEXP expand_call(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol, SEXP pVerbose,
                 const call_options& options) {
    // The R function's routine lets copy and expansion columns be empty.
    if (const char* error = argument_error(pParams, pCopyCol, pCopyColTypes, pExpCol, pVerbose,
                                           options.r_function)) {
        if (options.r_function) signal_error(error, failure_kind::argument);
        Rf_error("%s", error);
    }
    r_take_interrupt();

    const std::int64_t started_ms = sqlite::now_ms();
    char warning[message_size] = "";
    std::int64_t count = 0;
    bool verbose = false;
    const entry_failure failure = catch_failure([&] {
        run_params params = read_run_params(pParams, pCopyCol, pCopyColTypes, pExpCol, pVerbose);
        verbose = params.verbose;
        params.live_log = options.r_function;
        params.progress = options.progress;
        set_method(params, options.method);
        params.append = options.append;
        params.reports_in_warning = options.reports_in_warning;
        params.synchronous = options.synchronous;
        params.cache_kib = options.cache_kib;
        read_run_options(options.settings, params);
        check_run_params(params);
        const run_outcome outcome = run_expansion(params);
        count = options.r_function ? outcome.written_rows : outcome.row_count;
        copy_message(warning, outcome.warning.c_str());
    });
    raise_failure(failure, options.r_function);
    if (verbose && options.r_function) print_finished(count, started_ms);
    if (warning[0] != '\0') {
        if (options.r_function) {
            signal_warning(warning);
        } else {
            Rf_warning("%s", warning);
        }
    }
    return count_vector(count);
}
