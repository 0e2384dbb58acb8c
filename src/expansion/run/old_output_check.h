#ifndef QUORVANE_OLD_OUTPUT_CHECK_H
#define QUORVANE_OLD_OUTPUT_CHECK_H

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
};

// Looks at the table that the run is about to replace, in its transaction
// before anything changes. A virtual table, or a shadow table that holds a
// virtual table's data (notes_data of a full-text table notes), throws
// expansion_error: dropping it would destroy what the module keeps. A failed
// look throws expansion_error too.
old_output_dependents check_old_output(sqlite::sqlite_con& con, const std::string& out_table);

#endif
