#ifndef QUORVANE_EXPANSION_RUN_OLD_OUTPUT_CHECK_H
#define QUORVANE_EXPANSION_RUN_OLD_OUTPUT_CHECK_H

#include "expansion/core/run_params.h"
#include "sqlite/sqlite_con.h"

#include <string>
#include <vector>

// What the replace of the old output table takes with it or leaves pointing at
// the new one, for the run's warning.
struct old_output_dependents {
    // The old table's own indexes and triggers, dropped with it: "index 'i'",
    // "trigger 't'", in the order of the schema.
    std::vector<std::string> dropped;
    // The other tables whose foreign keys name out_table.
    std::vector<std::string> referring_tables;
    // There is a table of that name, which the run drops.
    bool exists = false;
};

// schema_rows of a query whose only parameter is name, for the checks of the
// output table: throws expansion_error when SQLite refuses the query and
// may_fail is false; returns false then otherwise.
bool checked_schema_rows(sqlite::sqlite_con& con, const std::string& sql, const std::string& name,
                         int columns, std::vector<std::vector<std::string>>& rows,
                         bool may_fail = false);

// Looks at the table that the run is about to replace, in its transaction
// before anything changes. A virtual table, or a shadow table that holds a
// virtual table's data (notes_data of a full-text table notes), throws
// expansion_error: dropping it would destroy what the module keeps. A failed
// look throws expansion_error too.
old_output_dependents check_old_output(sqlite::sqlite_con& con, const std::string& out_table);

// For a run that must leave an existing out_table alone (the R function with
// overwrite = FALSE and append = FALSE): throws expansion_error, an argument
// error, when the file has a table or view of that name in any case. Asked
// inside the run's transaction, so that no other connection can create the
// table between this look and the run's writes; the R function's own look
// before the call only spares the opening of the file.
void refuse_existing_output(sqlite::sqlite_con& con, const run_params& params);

#endif
