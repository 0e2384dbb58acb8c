#ifndef QUORVANE_EXPANSION_RUN_RUN_SETTINGS_H
#define QUORVANE_EXPANSION_RUN_RUN_SETTINGS_H

#include "expansion/core/run_params.h"
#include "sqlite/sqlite_con.h"

// Sets the synchronous level and the page cache that params ask for, before
// the transaction (SQLite takes neither inside one), and plans that do not
// change with bound values. A refused level closes the connection and throws
// expansion_error.
void apply_run_settings(sqlite::sqlite_con& con, const run_params& params);

#endif
