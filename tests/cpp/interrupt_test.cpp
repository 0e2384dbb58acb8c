#include "expansion/entry/entry_failure.h"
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

// A body that ran to its end has done what it did (a run has committed): an
// interrupt that came too late to stop it is taken from R and dropped, so
// that the call returns normally; one that stopped the body is kept.
TEST(UserInterrupt, AfterTheBodyRanToItsEndIsDroppedAndInsideItKept) {
    r_take_interrupt();
    const entry_failure finished = catch_failure([] { std::raise(SIGINT); });
    EXPECT_FALSE(finished.interrupted);
    EXPECT_EQ(std::string(finished.error), "");
    // Nothing is left pending in R either.
    EXPECT_FALSE(r_interrupt_requested());

    const entry_failure stopped = catch_failure([] {
        std::raise(SIGINT);
        if (r_interrupt_requested()) throw run_interrupted();
    });
    EXPECT_TRUE(stopped.interrupted);
    EXPECT_FALSE(r_interrupt_requested());
}
