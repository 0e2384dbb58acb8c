/*
 * Drops the old output table and, if that fails, asks whether the name is a view's to choose the
 * kind of error.
 */
#include "expansion/run/drop_old_output.h"

#include "expansion/core/schema_query.h"
#include "expansion/core/step_failure.h"

void drop_old_output(sqlite::sqlite_con& con, const std::string& out_table) {
    if (con.drop_table(out_table)) return;
    // Asked before close_on_failure, while the connection is still open. NOCASE matches names as
    // SQLite does.
    const bool view = schema_has(
        con, "SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE",
        out_table);
    close_on_failure(con, "[expand_table] Drop table error!",
                     view ? failure_kind::argument : failure_kind::run, "; nothing was changed.");
}
