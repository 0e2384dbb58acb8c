#include "expansion/run/run_params.h"

#include "sqlite/quote_identifier.h"

std::string position_type(const run_params& params) {
    if (params.date_positions) return params.begin_type.empty() ? "TEXT" : params.begin_type;
    // Days that R's Date columns became keep the type under which RSQLite
    // reads them back as dates.
    return sqlite::same_name(params.begin_type, "DATE") ? params.begin_type : "INTEGER";
}
