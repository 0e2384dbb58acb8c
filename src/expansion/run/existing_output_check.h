#ifndef QUORVANE_EXISTING_OUTPUT_CHECK_H
#define QUORVANE_EXISTING_OUTPUT_CHECK_H

#include "expansion/run/run_params.h"
#include "sqlite/sqlite_con.h"

// For a run that must leave an existing out_table alone (the R function with
// overwrite = FALSE and append = FALSE): throws expansion_error, an argument
// error, when the file has a table or view of that name in any case. Asked
// inside the run's transaction, so that no other connection can create the
// table between this look and the run's writes; the R function's own look
// before the call only spares the opening of the file.
void refuse_existing_output(sqlite::sqlite_con& con, const run_params& params);

#endif
