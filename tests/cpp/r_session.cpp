/*
 * Starts a single R inside the test binary before the tests run and collects its standard output
 * in one buffer, which the tests empty by taking it.
 */
#include "r_session.h"

#include <gtest/gtest.h>

#include <cstdlib>

#define R_INTERFACE_PTRS
#include <Rembedded.h>
#include <Rinterface.h>

namespace {

std::vector<std::string> console_writes;

void capture_console(const char* text, int length, int type) {
    // Type 0 is ordinary output; warnings and errors go to stderr and never reach the buffer.
    if (type == 0) {
        console_writes.emplace_back(text, static_cast<std::size_t>(length));
    } else {
        std::fwrite(text, 1, static_cast<std::size_t>(length), stderr);
    }
}

void start_embedded_r() {
    // The 0 keeps an R_HOME that the environment already sets.
    setenv("R_HOME", QUORVANE_R_HOME, 0);
    char arg0[] = "R", arg1[] = "--vanilla", arg2[] = "--silent", arg3[] = "--no-echo";
    char* argv[] = {arg0, arg1, arg2, arg3};
    Rf_initialize_R(4, argv);
    R_Outputfile = nullptr;
    R_Consolefile = nullptr;
    // R uses the extended callback, which passes the output type, only while this pointer is null.
    ptr_R_WriteConsole = nullptr;
    ptr_R_WriteConsoleEx = capture_console;
    R_Interactive = FALSE;
    setup_Rmainloop();
}

}  // namespace

std::vector<std::string> take_console_writes() {
    std::vector<std::string> writes;
    writes.swap(console_writes);
    return writes;
}

std::string take_console_text() {
    std::string text;
    for (const std::string& write : take_console_writes()) text += write;
    return text;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    start_embedded_r();
    const int result = RUN_ALL_TESTS();
    Rf_endEmbeddedR(0);
    return result;
}
