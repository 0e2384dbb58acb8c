/*
 * Gives the guard bodies that return or throw: a returned code passes through unchanged, bad_alloc
 * becomes SQLITE_NOMEM, and the other exceptions, even a thrown int, become SQLITE_ERROR.
 */
#include "sqlite/callback_guard.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

TEST(GuardedCallback, TurnsWhatTheBodyThrowsIntoSqlitesCodes) {
    EXPECT_EQ(sqlite::guarded_callback([] { return 7; }), 7);
    EXPECT_EQ(sqlite::guarded_callback([]() -> int { throw std::bad_alloc(); }), SQLITE_NOMEM);
    EXPECT_EQ(sqlite::guarded_callback([]() -> int { throw std::runtime_error("x"); }),
              SQLITE_ERROR);
    // What a too large allocation throws, as a real body meets it.
    EXPECT_EQ(sqlite::guarded_callback([] {
                  std::vector<double> values;
                  // The size exceeds max_size(), so resize throws std::length_error, not
                  // bad_alloc.
                  values.resize(static_cast<std::size_t>(-1));
                  return SQLITE_OK;
              }),
              SQLITE_ERROR);
    EXPECT_EQ(sqlite::guarded_callback([]() -> int { throw 1; }), SQLITE_ERROR);
}
