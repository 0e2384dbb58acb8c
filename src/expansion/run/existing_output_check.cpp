/*
 * Looks in the schema for a table or view with the output's name and stops the run if there is
 * one. Runs that append or may overwrite return before any query.
 */
#include "expansion/run/existing_output_check.h"

#include "expansion/run/expansion_error.h"
#include "expansion/run/step_failure.h"
#include "sqlite/statement_handle.h"

void refuse_existing_output(sqlite::sqlite_con& con, const run_params& params) {
    if (!params.keep_existing || params.append) return;
    int result = SQLITE_OK;
    // The block ends the statement's life before either throw below.
    bool exists = false;
    {
        const sqlite::statement_handle stmt = sqlite::prepare_statement(
            con.db,
            "SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 "
            "COLLATE NOCASE;",
            result);
        if (result == SQLITE_OK) {
            sqlite3_bind_text(stmt.get(), 1, params.out_table.c_str(), -1, SQLITE_TRANSIENT);
            result = sqlite3_step(stmt.get());
            exists = result == SQLITE_ROW;
        }
    }
    // A failed lookup must not pass for a missing table, so only a row or a clean end counts as an
    // answer.
    if (result != SQLITE_ROW && result != SQLITE_DONE) out_table_read_failed(con, params.out_table);
    if (exists) {
        throw expansion_error("out_table '" + params.out_table +
                                  "' already exists; use overwrite = TRUE to replace it or "
                                  "append = TRUE to add to it.",
                              failure_kind::argument);
    }
}
