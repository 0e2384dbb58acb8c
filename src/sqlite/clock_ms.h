#ifndef QUORVANE_SQLITE_CLOCK_MS_H
#define QUORVANE_SQLITE_CLOCK_MS_H

#include <chrono>
#include <cstdint>

namespace sqlite {

// Milliseconds of a clock that never goes back, for the connection's waits and checks.
inline std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace sqlite

#endif
