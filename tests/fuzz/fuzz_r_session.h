#ifndef QUORVANE_FUZZ_R_SESSION_H
#define QUORVANE_FUZZ_R_SESSION_H

#include <cstdint>
#include <cstdlib>

#define CSTACK_DEFNS
#define R_INTERFACE_PTRS
#include <Rembedded.h>
#include <Rinterface.h>

// Starts the embedded R that the package's console and interrupt checks talk
// to. R's signal handlers stay out, so that libFuzzer's report crashes, and
// R's C stack check is off, since the sanitizers move stacks about.
inline void start_fuzz_r_session() {
    setenv("R_HOME", QUORVANE_R_HOME, 0);
    char arg0[] = "R", arg1[] = "--vanilla", arg2[] = "--silent", arg3[] = "--no-echo";
    char* argv[] = {arg0, arg1, arg2, arg3};
    R_SignalHandlers = 0;
    Rf_initialize_R(4, argv);
    R_CStackLimit = static_cast<std::uintptr_t>(-1);
    R_Interactive = FALSE;
    setup_Rmainloop();
}

#endif
