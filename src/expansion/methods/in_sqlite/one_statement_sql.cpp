#include "expansion/methods/in_sqlite/one_statement_sql.h"

#include "expansion/methods/in_sqlite/positions_table.h"
#include "expansion/methods/insert_columns.h"
#include "sqlite/quote_identifier.h"

#include <vector>

using sqlite::quote_identifier;

namespace {

// The source's columns as the source query has them (id, the bounds, the copy
// columns, the expansion columns): the table's own names, or a view's named by
// position in the subquery, since its names may repeat.
struct source_reading {
    std::string from;
    std::vector<std::string> names;
};

source_reading read_columns(const run_params& params, bool source_is_table) {
    // The id column as the source query writes it (select_from_source).
    std::vector<std::string> columns{sqlite::name_in_sql(params.id_col, "id"),
                                     quote_identifier(params.begin_col),
                                     quote_identifier(params.end_col)};
    for (const std::string& name : params.copy_cols) columns.push_back(quote_identifier(name));
    for (const std::string& name : params.exp_cols) columns.push_back(quote_identifier(name));
    source_reading source;
    const std::string table = quote_identifier(params.source_table);
    if (source_is_table) {
        source.from = table;
        for (const std::string& column : columns) source.names.push_back("s." + column);
        return source;
    }
    std::string select = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string alias = "c" + std::to_string(i);
        select += (i > 0 ? ", " : "") + columns[i] + " AS " + alias;
        source.names.push_back("s." + alias);
    }
    source.from = "(" + select + " FROM " + table + " LIMIT -1)";
    return source;
}

}  // namespace

std::string one_statement_sql(const run_params& params, bool source_is_table) {
    const source_reading source = read_columns(params, source_is_table);
    const std::size_t copies = params.copy_cols.size();
    std::string values = params.days_col.empty() ? "" : ", p.days";
    for (std::size_t i = 0; i < copies; ++i) values += ", " + source.names[3 + i];
    std::string arguments = source.names[0] + ", " + source.names[1] + ", " + source.names[2];
    for (std::size_t i = 0; i < params.exp_cols.size(); ++i) {
        values += ", p.e" + std::to_string(i);
        arguments += ", " + source.names[3 + copies + i];
    }
    // The R function's rid is the id as the source has it: read where it is,
    // not through the positions table.
    const std::string rid = params.checked_values ? source.names[0] : "p.rid";
    return "INSERT OR FAIL INTO " + insert_columns(params) + " SELECT NULL, " + rid + ", p.pos" +
           values + " FROM " + source.from +
           " AS s CROSS JOIN " + positions_table_name + "(" + arguments + ") AS p;";
}
