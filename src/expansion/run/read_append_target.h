#ifndef QUORVANE_EXPANSION_RUN_READ_APPEND_TARGET_H
#define QUORVANE_EXPANSION_RUN_READ_APPEND_TARGET_H

#include "expansion/core/append_target.h"
#include "sqlite/sqlite_con.h"

#include <string>

// Reads what out_table (in the file's schema) is, in the run's transaction,
// with id_col its running id. A failed look throws expansion_error.
append_target read_append_target(sqlite::sqlite_con& con, const std::string& out_table,
                                 const std::string& id_col = "id");

#endif
