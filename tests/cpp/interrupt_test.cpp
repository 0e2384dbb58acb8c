#include "rconsole/rconsole.h"

#include "r_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

// A real SIGINT, as Ctrl-C sends it: R's handler only marks an interrupt as
// pending, and R acts on it at its next check, which Rprintf makes once every
// hundred calls. Printing must neither jump from there over the caller's C++
// frames nor drop the text that it was given.
TEST(UserInterrupt, SeenWhilePrintingIsRememberedAndEveryTextStillPrinted) {
    take_console_writes();
    r_take_interrupt();
    std::raise(SIGINT);
    std::string printed;
    for (int i = 0; i < 150; ++i) {
        const std::string text = "line " + std::to_string(i) + "\n";
        r_print(text);
        printed += text;
    }
    EXPECT_TRUE(r_take_interrupt());
    EXPECT_FALSE(r_interrupt_requested());
    EXPECT_EQ(take_console_text(), printed);
}
