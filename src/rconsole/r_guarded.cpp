#include "rconsole/rconsole.h"

#include "r_api.h"

// R_interrupts_pending, which R's signal handler sets, is declared for
// packages only here, for graphics devices.
#include <R_ext/GraphicsEngine.h>

#include <chrono>
#include <cstring>

namespace {

// Touched only on R's main thread, inside one call of the package; each call
// of the entry point takes them, so nothing carries over between calls.
bool interrupt_noticed = false;
unsigned long errors_noticed = 0;
// R keeps no more of a condition message than this.
char first_error[8192] = "";

// R is asked at most this often, unless an interrupt is pending: the guard's
// R-level tryCatch costs some microseconds, and callers may ask much more often.
constexpr std::chrono::milliseconds check_interval(10);
std::chrono::steady_clock::time_point next_check;

struct guarded_call {
    void (*fun)(void*);
    void* data;
};

SEXP run_call(void* data) {
    const guarded_call& call = *static_cast<guarded_call*>(data);
    call.fun(call.data);
    return R_NilValue;
}

// The message element of a condition, in the native encoding that Rf_error expects.
const char* condition_message(SEXP condition) {
    if (TYPEOF(condition) == VECSXP) {
        SEXP names = Rf_getAttrib(condition, R_NamesSymbol);
        for (R_xlen_t i = 0; i < Rf_xlength(condition) && TYPEOF(names) == STRSXP; ++i) {
            SEXP element = VECTOR_ELT(condition, i);
            if (std::strcmp(R_CHAR(STRING_ELT(names, i)), "message") == 0 &&
                TYPEOF(element) == STRSXP && Rf_xlength(element) > 0 &&
                STRING_ELT(element, 0) != NA_STRING && R_CHAR(STRING_ELT(element, 0))[0] != '\0') {
                return Rf_translateChar(STRING_ELT(element, 0));
            }
        }
    }
    return "an R error without a message";
}

// Later errors of the call are most likely consequences of the first.
SEXP keep_error(SEXP condition, void*) {
    if (errors_noticed++ == 0) {
        std::strncpy(first_error, condition_message(condition), sizeof first_error - 1);
        first_error[sizeof first_error - 1] = '\0';
    }
    return R_NilValue;
}

SEXP run_try_catch(void* call) { return R_tryCatchError(run_call, call, keep_error, nullptr); }

// tryCatch catches an error of fun. The calling handler around it sees one that
// R raises in tryCatch's own R code, outside the handler's reach (a time
// limit is checked as R evaluates): such an error is still printed and leaves
// R_ToplevelExec by a jump, yet it is kept as the error that it is.
void run_catching_errors(void* call) {
    R_withCallingErrorHandler(run_try_catch, call, keep_error, nullptr);
}

void check_interrupt(void*) { R_CheckUserInterrupt(); }

bool check_due() {
    if (R_interrupts_pending) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_check) return false;
    next_check = now + check_interval;
    return true;
}

}  // namespace

bool r_guarded(void (*fun)(void*), void* data) {
    guarded_call call{fun, data};
    const unsigned long errors_before = errors_noticed;
    const bool finished = R_ToplevelExec(run_catching_errors, &call);
    if (errors_noticed != errors_before) return false;
    if (!finished) interrupt_noticed = true;
    return finished;
}

bool r_guarded_apart(void (*fun)(void*), void* data, std::string& error) {
    const unsigned long errors_before = errors_noticed;
    char kept[sizeof first_error];
    std::memcpy(kept, first_error, sizeof kept);
    if (r_guarded(fun, data)) return true;
    if (errors_noticed != errors_before) {
        error = errors_before == 0 ? first_error : "an R error";
        errors_noticed = errors_before;
        std::memcpy(first_error, kept, sizeof kept);
    }
    return false;
}

bool r_interrupt_requested() {
    if (!interrupt_noticed && errors_noticed == 0 && check_due()) {
        r_guarded(check_interrupt, nullptr);
    }
    return interrupt_noticed || errors_noticed > 0;
}

bool r_take_interrupt() {
    const bool noticed = interrupt_noticed;
    interrupt_noticed = false;
    return noticed;
}

std::string r_take_error() {
    const std::string message = errors_noticed > 0 ? first_error : "";
    errors_noticed = 0;
    return message;
}
