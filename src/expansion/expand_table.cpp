#include "expansion/expand_call.h"
#include "expansion/expansion.h"
#include "expansion/expansion_error.h"
#include "expansion/expansion_run.h"
#include "expansion/run_params.h"
#include "rconsole/rconsole.h"

#include <Rinterface.h>

#include <climits>
#include <cstring>
#include <exception>

namespace {

// R keeps no more of a condition message than this.
constexpr std::size_t message_size = 8192;

void copy_message(char (&buffer)[message_size], const char* text) {
    std::strncpy(buffer, text, message_size - 1);
    buffer[message_size - 1] = '\0';
}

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

}  // namespace

// R's error, warning and interrupt exits longjmp and would skip destructors, so
// the run's C++ objects all live inside the try block; what R must hear of is
// copied into plain buffers and raised only after the block has been left.
SEXP expand_call(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol, SEXP pVerbose,
                 bool progress, const std::string& method) {
    if (const char* error = argument_error(pParams, pCopyCol, pCopyColTypes, pExpCol, pVerbose)) {
        Rf_error("%s", error);
    }
    r_take_interrupt();

    char error[message_size] = "";
    char warning[message_size] = "";
    std::int64_t count = 0;
    bool interrupted = false;
    try {
        run_params params = read_run_params(pParams, pCopyCol, pCopyColTypes, pExpCol, pVerbose);
        params.progress = progress;
        params.method = method;
        check_run_params(params);
        const run_outcome outcome = run_expansion(params);
        count = outcome.row_count;
        copy_message(warning, outcome.warning.c_str());
    } catch (const run_interrupted&) {
        interrupted = true;
    } catch (const std::exception& failure) {
        copy_message(error, failure.what());
    } catch (...) {
        copy_message(error, "[expand_table] Unexpected failure!");
    }
    // An interrupt may also have been noticed while the log stream printed its last text.
    interrupted = r_take_interrupt() || interrupted;

    if (error[0] != '\0') Rf_error("%s", error);
    // The run has rolled back: an interrupted call changes nothing.
    if (interrupted) Rf_onintr();
    if (warning[0] != '\0') Rf_warning("%s", warning);
    return count_vector(count);
}

extern "C" SEXP expand_table(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                             SEXP pVerbose) {
    return expand_call(pParams, pCopyCol, pCopyColTypes, pExpCol, pVerbose, false, "rows");
}
