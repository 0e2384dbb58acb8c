#include "expansion/run/run_params.h"

#include "expansion/values/sql_affinity.h"
#include "sqlite/quote_identifier.h"

std::string position_type(const run_params& params) {
    if (params.date_positions) return params.begin_type.empty() ? "TEXT" : params.begin_type;
    // Days that R's Date columns became keep the type under which RSQLite
    // reads them back as dates.
    return sqlite::same_name(params.begin_type, "DATE") ? params.begin_type : "INTEGER";
}

void read_declared_position_kind(run_params& params) {
    if (!params.checked_values || !params.first_row_id.empty()) return;
    params.date_positions = column_affinity(params.begin_type) == affinity::text;
}
