#include "rconsole/rconsole.h"

#include "r_api.h"

template class rbuf<char, std::char_traits<char> >;
template class basic_rostream<char, std::char_traits<char> >;

namespace {

void print_text(void* text) { Rprintf("%s", static_cast<const char*>(text)); }

}  // namespace

// Rprintf checks for a pending interrupt every hundred calls and would longjmp
// from there; r_guarded turns that jump into a false result. The check comes
// before the text is printed, and R has taken the interrupt by then, so a
// second try prints it. After an R error (a sink that cannot be written, say)
// the second try fails again and changes nothing: the first error is kept.
void r_print(const char* text) {
    void* data = const_cast<char*>(text);
    if (!r_guarded(print_text, data)) r_guarded(print_text, data);
}
