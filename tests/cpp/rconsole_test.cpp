/*
 * Checks when text written to a basic_rostream reaches R's console, and how r_guarded keeps an R
 * error for later instead of letting it escape. The stream holds its text until a flush, its
 * destruction or, in by-line mode, the end of a line, so its output can land after direct Rprintf
 * calls. The guarded calls share pending error and interrupt state that outlives a test, so those
 * tests clear it before they begin.
 */
#include "rconsole/rconsole.h"

#include "r_api.h"
#include "r_session.h"

#include <gtest/gtest.h>

#include <R_ext/Print.h>

#include <chrono>
#include <thread>

using writes = std::vector<std::string>;

class RConsoleStream : public ::testing::Test {
protected:
    // Taking the writes empties the capture, so output of earlier tests cannot leak into the
    // expectations.
    void SetUp() override { take_console_writes(); }
};

TEST_F(RConsoleStream, PlainWritesWaitForAFlushAndPrintInOneCall) {
    basic_rostream<char> stream;
    stream << "first line\n" << 42 << " second\n";
    EXPECT_EQ(take_console_writes(), writes{});
    stream.flush();
    EXPECT_EQ(take_console_writes(), writes{"first line\n42 second\n"});
    // std::endl writes the newline and flushes, so no separate flush is needed.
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
        // Rprintf bypasses the stream's buffer and prints at once; the log line follows only when
        // the scope ends and the stream is destroyed.
        Rprintf("%s", "direct line\n");
    }
    EXPECT_EQ(take_console_text(), "direct line\nlog line\n");
}

TEST_F(RConsoleStream, ByLineEachCompleteLineIsPrintedInItsPlaceAndNeverInPieces) {
    {
        basic_rostream<char> stream(true);
        stream << "[a] " << 1 << " of " << 2;
        // The [a] line has no newline yet, so it is still held back and the direct line overtakes
        // it.
        Rprintf("%s", "direct line\n");
        stream << '\n' << "[b] two\n[c] th";
        stream << "ree\n" << "[d] pending";
        EXPECT_EQ(take_console_writes(),
                  (writes{"direct line\n", "[a] 1 of 2\n", "[b] two\n", "[c] three\n"}));
    }
    EXPECT_EQ(take_console_writes(), writes{"[d] pending"});
}

TEST_F(RConsoleStream, TextIsPrintedAsItStandsUpToAnyNul) {
    basic_rostream<char> stream;
    // Percent signs must come out unchanged, so the text has to reach Rprintf as an argument and
    // not as the format.
    stream << "100% %s %d\n" << std::flush;
    EXPECT_EQ(take_console_writes(), writes{"100% %s %d\n"});
    // The text behind the NUL is lost, but the next flush must print normally again.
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

namespace {

// Rf_error does not return: it jumps out of the function, and r_guarded has to catch that jump.
void raise_error(void* message) { Rf_error("%s", static_cast<const char*>(message)); }

void evaluate(void* code) { R_ParseEvalString(static_cast<const char*>(code), R_GlobalEnv); }

}  // namespace

// An R error inside a guarded call is neither printed nor taken for an
// interrupt: the first one of a call is kept, as that error, for the entry point.
TEST(RGuarded, KeepsTheFirstRErrorAsThatErrorAndStopsTheRun) {
    take_console_writes();
    r_take_interrupt();
    r_take_error();
    char first[] = "first failure", second[] = "second failure";
    char condition[] = "stop(errorCondition('a classed failure', class = 'custom'))";
    EXPECT_FALSE(r_guarded(raise_error, first));
    EXPECT_FALSE(r_guarded(raise_error, second));
    // A kept error also counts as a request to stop, though not as a user interrupt; taking the
    // error clears the request.
    EXPECT_TRUE(r_interrupt_requested());
    EXPECT_FALSE(r_take_interrupt());
    EXPECT_EQ(r_take_error(), "first failure");
    EXPECT_FALSE(r_interrupt_requested());
    EXPECT_EQ(r_take_error(), "");

    EXPECT_FALSE(r_guarded(evaluate, condition));
    EXPECT_EQ(r_take_error(), "a classed failure");
    // The cast only fits the void* parameter; evaluate reads the text and does not write to it.
    EXPECT_TRUE(r_guarded(evaluate, const_cast<char*>("invisible(1)")));
    EXPECT_EQ(r_take_error(), "");
    EXPECT_EQ(take_console_writes(), writes{});
}

// setTimeLimit() raises its error from R's check for interrupts, which looks
// at the clock only now and then: the run's checks meet it within a moment.
TEST(RGuarded, ATimeLimitReachedDuringTheRunIsItsError) {
    r_take_interrupt();
    r_take_error();
    char limit[] = "setTimeLimit(elapsed = 0.05, transient = FALSE)";
    ASSERT_TRUE(r_guarded(evaluate, limit));
    // Bounds the polling at five seconds, so a limit that is never noticed fails the test instead
    // of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!r_interrupt_requested() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(r_take_interrupt());
    EXPECT_EQ(r_take_error(), "reached elapsed time limit");
    // R lifts the limit as it raises the error.
    for (int i = 0; i < 50; ++i) {
        // Fifty waits of 2 ms make at least 100 ms, twice the 50 ms limit, so a limit still in
        // force would have time to show.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(r_interrupt_requested());
    }
}
