#include "expansion/core/lock_wait_policy.h"

#include "expansion/core/expansion_error.h"

const char* const lock_timeout_message =
    "[expand_table] The database stayed locked by another connection for more than 5 s; nothing "
    "was changed.";

void check_lock_wait(const sqlite::sqlite_con& con) {
    if (con.lock_wait_stopped || con.statement_stopped) throw run_interrupted();
    if (con.lock_wait_expired) throw expansion_error(lock_timeout_message, failure_kind::locked);
}
