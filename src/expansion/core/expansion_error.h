#ifndef QUORVANE_EXPANSION_CORE_EXPANSION_ERROR_H
#define QUORVANE_EXPANSION_CORE_EXPANSION_ERROR_H

#include <stdexcept>
#include <string>

// What a fatal failure was about, for the class of the R function's condition.
enum class failure_kind {
    // Anything else: a file that cannot be opened, a failed insert or commit.
    run,
    // Another connection held the file's lock too long.
    locked,
    // This process uses the file through another SQLite library.
    in_use,
    // The source cannot be read: SQLite refuses its query, or it fails.
    source,
    // The call's arguments do not fit the file.
    argument,
    // The old output table could not be dropped (as a run failure to R).
    old_output,
    // The run would write more rows than the call allows.
    size
};

// A fatal failure of an expansion. It unwinds the run, so that every object of
// the run is destroyed before the entry point raises the R error with its message.
class expansion_error : public std::runtime_error {
public:
    explicit expansion_error(const std::string& message, failure_kind kind = failure_kind::run)
        : std::runtime_error(message), kind(kind) {}

    failure_kind kind;
};

// The user interrupted the run, which has rolled back; the entry point ends the
// call as an R interrupt once every object of the run is gone.
class run_interrupted : public std::exception {
public:
    const char* what() const noexcept override { return "interrupted"; }
};

#endif
