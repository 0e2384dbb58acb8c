#include "sqlite/sqlite_con.h"

#include "sqlite/clock_ms.h"

namespace sqlite {

void sqlite_con::install_progress_check() {
    sqlite3_progress_handler(db, PROGRESS_STEPS, check_progress, this);
}

bool sqlite_con::stop_requested() {
    stop_asked_ms = now_ms();
    return stop_waiting != nullptr && stop_waiting();
}

// A non-zero result makes SQLite end the statement with SQLITE_INTERRUPT. While
// rows flow, their own checks come first, so that a stop between two rows
// always ends the run the same way.
int sqlite_con::check_progress(void* data) {
    sqlite_con& con = *static_cast<sqlite_con*>(data);
    if (con.statement_stopped) return 1;
    if (con.stop_waiting == nullptr || now_ms() - con.stop_asked_ms < PROGRESS_GAP_MS) return 0;
    if (!con.stop_requested()) return 0;
    con.statement_stopped = true;
    return 1;
}

}  // namespace sqlite
