#include "rconsole/rconsole.h"

#include "r_session.h"

#include <gtest/gtest.h>

#include <R_ext/Print.h>

using writes = std::vector<std::string>;

class RConsoleStream : public ::testing::Test {
protected:
    void SetUp() override { take_console_writes(); }
};

TEST_F(RConsoleStream, PlainWritesWaitForAFlushAndPrintInOneCall) {
    basic_rostream<char> stream;
    stream << "first line\n" << 42 << " second\n";
    EXPECT_EQ(take_console_writes(), writes{});
    stream.flush();
    EXPECT_EQ(take_console_writes(), writes{"first line\n42 second\n"});
    stream << "third" << std::endl;
    EXPECT_EQ(take_console_writes(), writes{"third\n"});
}

TEST_F(RConsoleStream, DestructionPrintsWhatIsPending) {
    {
        basic_rostream<char> stream;
        stream << "pending\n";
        EXPECT_EQ(take_console_writes(), writes{});
    }
    EXPECT_EQ(take_console_writes(), writes{"pending\n"});
}

TEST_F(RConsoleStream, DirectConsoleLinesComeBeforePendingText) {
    {
        basic_rostream<char> stream;
        stream << "log line\n";
        Rprintf("%s", "direct line\n");
    }
    EXPECT_EQ(take_console_text(), "direct line\nlog line\n");
}

TEST_F(RConsoleStream, TextIsPrintedAsItStandsUpToAnyNul) {
    basic_rostream<char> stream;
    stream << "100% %s %d\n" << std::flush;
    EXPECT_EQ(take_console_writes(), writes{"100% %s %d\n"});
    stream << "before" << '\0' << "after" << std::flush;
    stream << "next" << std::flush;
    EXPECT_EQ(take_console_text(), "beforenext");
}

TEST_F(RConsoleStream, EveryFlushCallsRprintfEvenWithNothingPending) {
    basic_rostream<char> stream;
    stream.flush();
    stream.flush();
    // R hands an empty text on as a write of length 0.
    EXPECT_EQ(take_console_text(), "");
}
