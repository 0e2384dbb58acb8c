/*
 * Creates the run's output table from params and, for a run with checked_values, turns an
 * old_output failure into an error that says nothing was changed.
 */
#include "expansion/run/replace_output_table.h"

#include "expansion/core/expansion_error.h"
#include "expansion/core/schema_query.h"
#include "expansion/expansion.h"

#include <string>

void replace_output_table(sqlite::sqlite_con& con, const run_params& params) {
    // Asked before the drop: a failed drop closes the connection.
    const bool view =
        params.checked_values &&
        schema_has(con, "SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE "
                        "NOCASE",
                   params.out_table);
    try {
        create_output_table(con, params.out_table, params.pos_col, params.copy_cols,
                            params.copy_types, params.exp_cols, params.verbose, params.rid_type,
                            position_type(params), params.out_id_col, params.rid_col,
                            params.days_col);
    } catch (const expansion_error& error) {
        // Without checked_values, or for a failure of another kind, the caller gets the original
        // error with its own text and kind.
        if (!params.checked_values || error.kind != failure_kind::old_output) throw;
        // The name match ignores case, so a view Out counts for out_table 'out' and gives an
        // argument error; with no such view it is a run failure.
        throw expansion_error(std::string("[expand_table] ") + error.what() +
                                  "; nothing was changed.",
                              view ? failure_kind::argument : failure_kind::run);
    }
}
