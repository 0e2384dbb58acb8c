#ifndef QUORVANE_RCONSOLE_RCONSOLE_H
#define QUORVANE_RCONSOLE_RCONSOLE_H

#include <memory>
#include <sstream>
#include <string>

// Prints text on the R console with one Rprintf("%s", text). R may notice a
// pending user interrupt while printing, or raise an error (a sink that
// cannot be written); that is caught here instead of jumping over the
// caller's C++ frames, and remembered for r_interrupt_requested.
void r_print(const char* text);
inline void r_print(const std::string& text) { r_print(text.c_str()); }

// True once the user has asked to interrupt (noticed while printing, or
// pending now) or an R error was raised in a guarded call: either way the run
// stops. Never jumps. R itself is asked at most every 10 ms, except when an
// interrupt is pending; in between the answer costs a clock reading.
bool r_interrupt_requested();

// Reports whether an interrupt was noticed and forgets it.
bool r_take_interrupt();

// The message of the first R error raised in a guarded call since the last
// take, "" when there was none; forgets it. The entry point raises it as that
// R error once the C++ objects of the call are gone.
std::string r_take_error();

// Runs fun(data) inside R_ToplevelExec and R's tryCatch, so that neither an R
// error nor an interrupt in it can jump over the caller's C++ frames. False
// when fun did not finish: an R error (a time limit of setTimeLimit(), a
// failing sink, an error in cli) is kept for r_take_error; a jump out of it
// is the user's interrupt, remembered for r_interrupt_requested.
bool r_guarded(void (*fun)(void*), void* data);

// As r_guarded, but an R error of fun is not the caller's: it goes into error
// (its message) and is forgotten, so that it stops nothing. An interrupt is
// still remembered.
bool r_guarded_apart(void (*fun)(void*), void* data, std::string& error);

struct SEXPREC;

// A cli progress bar over an estimated number of positions, raised whenever
// the count passes it. cli decides whether and when it shows (after a few
// seconds, and by its own rules for terminals, IDEs and knitr). The bar owns
// its R object, kept from R's garbage collector until the bar is destroyed,
// which finishes it: it never outlives the C++ scope that made it, however
// that scope is left. Every call into cli is guarded as r_print is; a bar that
// cli fails on is dropped with a note, and the run goes on (an interrupt
// still stops it).
class r_progress_bar {
public:
    explicit r_progress_bar(double total);
    ~r_progress_bar();
    r_progress_bar(const r_progress_bar&) = delete;
    r_progress_bar& operator=(const r_progress_bar&) = delete;

    // Shows done positions when cli says that an update is due; otherwise it
    // costs one test of cli's flag.
    void update(double done);

private:
    void finish();
    void drop(const std::string& error);
    SEXPREC* bar_;
    double total_;
};

// A string buffer that hands its pending text to the R console, in one piece,
// whenever it is synchronised (each flush of its stream, and its destruction).
// Plain writes only gather text.
template <class charT, class traits = std::char_traits<charT> >
class rbuf : public std::basic_stringbuf<charT, traits, std::allocator<charT> > {
public:
    rbuf() = default;
    ~rbuf() override { sync(); }

    int sync() override {
        r_print(this->str());
        this->str(std::basic_string<charT, traits>());
        return 0;
    }
};

// An output stream whose text reaches the R console at each flush and when it
// is destroyed. It owns its rbuf.
template <class charT, class traits = std::char_traits<charT> >
class basic_rostream : public std::basic_ostream<charT, traits> {
public:
    basic_rostream() : std::basic_ostream<charT, traits>(new rbuf<charT, traits>()) {}
    ~basic_rostream() override { delete this->rdbuf(); }
};

extern template class rbuf<char, std::char_traits<char> >;
extern template class basic_rostream<char, std::char_traits<char> >;

#endif
