/*
 * Throws before a run whose output would replace its own source, or whose copy column types are
 * not accepted as type names.
 */
#include "expansion/run/run_params.h"

#include "expansion/run/expansion_error.h"
#include "expansion/values/sql_type_name.h"
#include "sqlite/quote_identifier.h"

void check_run_params(const run_params& params) {
    if (sqlite::same_name(params.out_table, params.source_table)) {
        throw expansion_error("out_table must differ from source_table!");
    }
    // Types go into CREATE TABLE as they are, without the quoting that column names get.
    for (const std::string& type : params.copy_types) {
        if (!is_sql_type_name(type)) {
            throw expansion_error("pCopyColTypes: invalid type name '" + type + "'!");
        }
    }
}
