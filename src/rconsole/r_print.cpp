#include "rconsole/rconsole.h"

#include "r_api.h"

template class rbuf<char, std::char_traits<char> >;
template class basic_rostream<char, std::char_traits<char> >;

namespace {

// Touched only on R's main thread, inside one call of the package; each call
// of the entry point takes it, so nothing carries over between calls.
bool interrupt_noticed = false;

void print_text(void* text) { Rprintf("%s", static_cast<const char*>(text)); }

void check_interrupt(void*) { R_CheckUserInterrupt(); }

}  // namespace

// Rprintf checks for a pending interrupt every hundred calls and would longjmp
// from there; R_ToplevelExec turns that jump into a false result. The check
// comes before the text is printed, and R has taken the interrupt by then, so
// a second try prints it.
void r_print(const char* text) {
    if (!r_guarded(print_text, const_cast<char*>(text))) {
        R_ToplevelExec(print_text, const_cast<char*>(text));
    }
}

bool r_guarded(void (*fun)(void*), void* data) {
    if (R_ToplevelExec(fun, data)) return true;
    interrupt_noticed = true;
    return false;
}

bool r_interrupt_requested() {
    if (!interrupt_noticed && !R_ToplevelExec(check_interrupt, nullptr)) interrupt_noticed = true;
    return interrupt_noticed;
}

bool r_take_interrupt() {
    const bool noticed = interrupt_noticed;
    interrupt_noticed = false;
    return noticed;
}
