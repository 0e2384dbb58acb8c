#include "expansion/run/run_settings.h"

#include "expansion/core/lock_wait_policy.h"
#include "expansion/core/step_failure.h"

#include <string>

void apply_run_settings(sqlite::sqlite_con& con, const run_params& params) {
    if (!con.set_sync(params.synchronous)) {
        check_lock_wait(con);
        close_on_failure(con, params.synchronous == sqlite::sqlite_con::SYNC_OFF
                                  ? "[expand_table] Cannot set database to asynchronous state!"
                                  : "[expand_table] Cannot set the synchronous level!");
    }
    // The writer's statements bind their LIMIT, and newer SQLite (3.53, not
    // 3.40) plans with the value bound there and prepares the statement again
    // for every new one: a plan that stays as it was made costs nothing per step.
    sqlite3_db_config(con.db, SQLITE_DBCONFIG_ENABLE_QPSG, 1, static_cast<int*>(nullptr));
    if (params.cache_kib > 0) {
        // A negative size is in KiB. Only a lack of memory could refuse it,
        // and SQLite's own cache then serves as well.
        const std::string sql = "PRAGMA cache_size=-" + std::to_string(params.cache_kib) + ";";
        sqlite3_exec(con.db, sql.c_str(), nullptr, nullptr, nullptr);
    }
}
