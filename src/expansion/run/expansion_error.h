#ifndef QUORVANE_EXPANSION_ERROR_H
#define QUORVANE_EXPANSION_ERROR_H

#include <stdexcept>

// A fatal failure of an expansion. It unwinds the run, so that every object of
// the run is destroyed before the entry point raises the R error with its message.
class expansion_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user interrupted the run, which has rolled back; the entry point ends the
// call as an R interrupt once every object of the run is gone.
class run_interrupted : public std::exception {
public:
    const char* what() const noexcept override { return "interrupted"; }
};

#endif
