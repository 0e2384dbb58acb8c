/*
 * Turns the lock and stop flags set on a connection into the exception that unwinds the run.
 */
#include "expansion/core/lock_wait_policy.h"

#include "expansion/core/expansion_error.h"

#include <locale>
#include <sstream>

std::string lock_timeout_message(const sqlite::sqlite_con& con) {
    // Seconds as R prints them (5, 0.25), whatever the locale.
    std::ostringstream seconds;
    seconds.imbue(std::locale::classic());
    // The cast keeps the fraction: 1500 ms gives 1.5, where integer division would give 1.
    seconds << static_cast<double>(con.lock_wait_ms) / 1000;
    return "[expand_table] The database stayed locked by another connection for more than " +
           seconds.str() + " s; nothing was changed.";
}

void check_lock_wait(const sqlite::sqlite_con& con) {
    // Tested first, so a user's stop wins over an expired wait when both flags are set.
    if (con.lock_wait_stopped || con.statement_stopped) throw run_interrupted();
    if (con.lock_wait_expired) {
        throw expansion_error(lock_timeout_message(con), failure_kind::locked);
    }
}
