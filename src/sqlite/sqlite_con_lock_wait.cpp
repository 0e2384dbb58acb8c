#include "sqlite/sqlite_con.h"

#include "sqlite/clock_ms.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace sqlite {

namespace {

// Short sleeps first, so that a lock let go at once costs little; then longer
// ones, so that a long wait does not spin.
int sleep_ms(int tries) {
    static const int steps[] = {1, 2, 5, 10, 20, 35};
    const int count = sizeof steps / sizeof steps[0];
    return tries < count ? steps[tries] : 50;
}

}  // namespace

void sqlite_con::install_lock_wait() { sqlite3_busy_handler(db, wait_for_lock, this); }

// SQLite calls this with tries 0 at the start of every new wait.
int sqlite_con::wait_for_lock(void* data, int tries) {
    sqlite_con& con = *static_cast<sqlite_con*>(data);
    // After one wait in vain, what follows (a rollback, the settings that
    // closing puts back) fails at once instead of waiting again.
    if (con.lock_wait_expired || con.lock_wait_stopped) return 0;
    const std::int64_t now = now_ms();
    if (tries == 0) con.wait_started_ms = now;
    if (con.stop_waiting != nullptr && con.stop_waiting()) {
        con.lock_wait_stopped = true;
        return 0;
    }
    const std::int64_t left = con.wait_started_ms + con.lock_wait_ms - now;
    if (left <= 0) {
        con.lock_wait_expired = true;
        return 0;
    }
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::min<std::int64_t>(sleep_ms(tries), left)));
    return 1;
}

}  // namespace sqlite
