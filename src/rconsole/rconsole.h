#ifndef QUORVANE_RCONSOLE_H
#define QUORVANE_RCONSOLE_H

#include <memory>
#include <sstream>
#include <string>

// Prints text on the R console with one Rprintf("%s", text). R may notice a
// pending user interrupt while printing; that is caught here instead of
// jumping over the caller's C++ frames, and remembered for r_interrupt_requested.
void r_print(const char* text);
inline void r_print(const std::string& text) { r_print(text.c_str()); }

// True once the user has asked to interrupt: noticed while printing, or
// pending now. Never jumps.
bool r_interrupt_requested();

// Reports whether an interrupt was noticed and forgets it.
bool r_take_interrupt();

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
