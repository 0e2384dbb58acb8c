#ifndef QUORVANE_EXPANSION_CORE_LOCK_WAIT_POLICY_H
#define QUORVANE_EXPANSION_CORE_LOCK_WAIT_POLICY_H

#include "sqlite/sqlite_con.h"

#include <string>

// The run's one message for a lock that another connection held longer than
// con waits.
std::string lock_timeout_message(const sqlite::sqlite_con& con);

// Throws run_interrupted when the user ended a lock wait or a statement, and
// expansion_error with lock_timeout_message when a wait ran out of time;
// otherwise nothing.
void check_lock_wait(const sqlite::sqlite_con& con);

// True once a lock wait gave up or the user stopped a statement. A wait
// inside a statement step (a cache spill, say) may not fail the step, yet the
// run cannot go on without its lock.
inline bool lock_wait_ended(const sqlite::sqlite_con& con) {
    return con.lock_wait_expired || con.lock_wait_stopped || con.statement_stopped;
}

#endif
