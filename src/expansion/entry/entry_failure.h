#ifndef QUORVANE_EXPANSION_ENTRY_ENTRY_FAILURE_H
#define QUORVANE_EXPANSION_ENTRY_ENTRY_FAILURE_H

#include "expansion/core/expansion_error.h"
#include "rconsole/rconsole.h"

#include <cstddef>
#include <exception>
#include <string>

// R keeps no more of a condition message than this.
constexpr std::size_t message_size = 8192;

void copy_message(char (&buffer)[message_size], const char* text);

// How the C++ body of a .Call routine ended, in plain memory: R's error and
// interrupt exits longjmp and would skip destructors, so they are raised only
// once the body and all its objects are gone.
struct entry_failure {
    char error[message_size] = "";
    failure_kind kind = failure_kind::run;
    bool interrupted = false;
};

// Runs body, which keeps every C++ object of the call, and catches what it throws.
template <class Body>
entry_failure catch_failure(Body body) {
    entry_failure failure;
    // Nothing that a guarded call kept before this body carries over into it.
    r_take_error();
    try {
        body();
        // What the body did stands (a run has committed): an interrupt or an
        // R error that came too late to stop it is taken from R and dropped,
        // so that the call returns normally instead of reporting a finished
        // run as stopped.
        r_take_error();
        r_interrupt_requested();
        r_take_interrupt();
        return failure;
    } catch (const run_interrupted&) {
        failure.interrupted = true;
    } catch (const expansion_error& error) {
        copy_message(failure.error, error.what());
        failure.kind = error.kind;
    } catch (const std::exception& exception) {
        copy_message(failure.error, exception.what());
    } catch (...) {
        copy_message(failure.error, "[expand_table] Unexpected failure!");
    }
    // An interrupt may also have been noticed while the log stream printed its last text.
    failure.interrupted = r_take_interrupt() || failure.interrupted;
    // An R error in a guarded call (a time limit, a sink that failed) is what
    // stopped the body, and what the caller hears of.
    const std::string r_error = r_take_error();
    if (!r_error.empty()) copy_message(failure.error, r_error.c_str());
    return failure;
}

// Raises the R error or, when the body was interrupted, the R interrupt;
// returns when there was neither. With classed, the error is a condition of
// the classes of r_condition.h, as the R function's routines raise them.
void raise_failure(const entry_failure& failure, bool classed = false);

#endif
