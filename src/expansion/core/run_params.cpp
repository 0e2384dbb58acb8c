#include "expansion/core/run_params.h"

#include "expansion/core/expansion_error.h"
#include "expansion/values/declared_type.h"
#include "expansion/values/sql_affinity.h"
#include "expansion/values/sql_type_name.h"
#include "sqlite/quote_identifier.h"

void check_run_params(const run_params& params) {
    if (sqlite::same_name(params.out_table, params.source_table)) {
        throw expansion_error("out_table must differ from source_table!", failure_kind::argument);
    }
    for (const std::string& type : params.copy_types) {
        if (!is_sql_type_name(type)) {
            throw expansion_error("pCopyColTypes: invalid type name '" + type + "'!",
                                  failure_kind::argument);
        }
        // SQLite would settle such a failure itself, and differently for each
        // method's INSERT (plain or OR FAIL): a row replaced, skipped or a
        // whole run rolled back where the run counts a failed insert.
        if (has_on_conflict_clause(type)) {
            throw expansion_error(
                "[expand_table] copy type '" + type +
                "' has an ON CONFLICT clause, with which SQLite would replace, skip or roll back "
                "rows itself instead of reporting their failed inserts, and the two methods "
                "would do it differently; declare the constraint without it.",
                failure_kind::argument);
        }
    }
}

std::string position_type(const run_params& params) {
    if (params.positions == position_kind::iso_days)
        return params.begin_type.empty() ? "TEXT" : params.begin_type;
    // Days that R's Date columns became keep the type under which RSQLite
    // reads them back as dates.
    return sqlite::same_name(params.begin_type, "DATE") ? params.begin_type : "INTEGER";
}

void read_declared_position_kind(run_params& params) {
    if (!params.checked_values || !params.first_row_id.empty()) return;
    params.positions = column_affinity(params.begin_type) == affinity::text
                           ? position_kind::iso_days
                           : position_kind::numbers;
}
