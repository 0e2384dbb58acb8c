#include "expansion/entry/entry_failure.h"

#include "expansion/entry/r_condition.h"
#include "r_api.h"

// Rf_onintr, R's own exit for an interrupt, is declared for packages on every
// platform only here, for graphics devices (Rinterface.h is for front-ends).
#include <R_ext/GraphicsEngine.h>

#include <cstring>

void copy_message(char (&buffer)[message_size], const char* text) {
    std::strncpy(buffer, text, message_size - 1);
    buffer[message_size - 1] = '\0';
}

void raise_failure(const entry_failure& failure, bool classed) {
    if (failure.error[0] != '\0') {
        if (classed) signal_error(failure.error, failure.kind);
        Rf_error("%s", failure.error);
    }
    // What was interrupted has rolled back and changed nothing.
    if (failure.interrupted) Rf_onintr();
}
