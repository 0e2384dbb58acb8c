#ifndef QUORVANE_RCONSOLE_RCONSOLE_H
#define QUORVANE_RCONSOLE_RCONSOLE_H

#include <memory>
#include <ostream>
#include <streambuf>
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

struct SEXPREC;

// A cli progress bar over a known number of positions. cli decides whether and
// when it shows (after a few seconds, and by its own rules for terminals, IDEs
// and knitr). The bar owns its R object, kept from R's garbage collector until
// the bar is destroyed, which finishes it: it never outlives the C++ scope
// that made it, however that scope is left. Every call into cli is guarded as
// r_print is; a bar that cli fails on is dropped, and its R error stops the run.
class r_progress_bar {
public:
    explicit r_progress_bar(double total);
    ~r_progress_bar();
    r_progress_bar(const r_progress_bar&) = delete;
    r_progress_bar& operator=(const r_progress_bar&) = delete;

    // Shows done positions when cli says that an update is due; otherwise it
    // costs one test of cli's flag.
    void update(double done);

    // Shows status instead of the bar at once, before cli would show the
    // bar, for a phase that moves no positions; "" shows the bar again.
    void show_status(const std::string& status);

private:
    void finish();
    SEXPREC* bar_;
};

// A stream buffer that hands its pending text to the R console, in one piece,
// whenever it is synchronised (each flush of its stream, and its destruction).
// Plain writes only gather text; by_line, each line is handed on as soon as
// it is complete, so that it reaches the console in its place among the
// lines printed otherwise, and a line never in pieces. It has no put area:
// every write passes through overflow or xsputn.
template <class charT, class traits = std::char_traits<charT> >
class rbuf : public std::basic_streambuf<charT, traits> {
    using text = std::basic_string<charT, traits>;
    using int_type = typename traits::int_type;

public:
    explicit rbuf(bool by_line = false) : by_line_(by_line) {}
    ~rbuf() override { sync(); }

    int sync() override {
        r_print(pending_);
        pending_.clear();
        return 0;
    }

protected:
    int_type overflow(int_type c) override {
        if (traits::eq_int_type(c, traits::eof())) return traits::not_eof(c);
        const charT character = traits::to_char_type(c);
        pending_ += character;
        if (by_line_ && traits::eq(character, charT('\n'))) print_lines();
        return c;
    }

    std::streamsize xsputn(const charT* s, std::streamsize n) override {
        pending_.append(s, static_cast<typename text::size_type>(n));
        if (by_line_) print_lines();
        return n;
    }

private:
    // Hands on the text up to its last line end and keeps the rest.
    void print_lines() {
        const typename text::size_type end = pending_.rfind(charT('\n'));
        if (end == text::npos) return;
        r_print(pending_.substr(0, end + 1));
        pending_.erase(0, end + 1);
    }

    text pending_;
    bool by_line_;
};

// An output stream whose text reaches the R console at each flush and when it
// is destroyed, and by_line at each line end too. It owns its rbuf.
template <class charT, class traits = std::char_traits<charT> >
class basic_rostream : public std::basic_ostream<charT, traits> {
public:
    explicit basic_rostream(bool by_line = false)
        : std::basic_ostream<charT, traits>(new rbuf<charT, traits>(by_line)) {}
    ~basic_rostream() override { delete this->rdbuf(); }
};

extern template class rbuf<char, std::char_traits<char> >;
extern template class basic_rostream<char, std::char_traits<char> >;

#endif
