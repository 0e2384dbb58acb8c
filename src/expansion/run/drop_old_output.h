#ifndef QUORVANE_EXPANSION_RUN_DROP_OLD_OUTPUT_H
#define QUORVANE_EXPANSION_RUN_DROP_OLD_OUTPUT_H

#include "sqlite/sqlite_con.h"

#include <string>

// The R function's drop of the output table that its run replaces, before
// create_output_table finds the name free: a failure closes the connection
// and throws expansion_error in the R function's words, an argument error
// where out_table names a view, which the call cannot replace.
void drop_old_output(sqlite::sqlite_con& con, const std::string& out_table);

#endif
