#ifndef QUORVANE_EXPANSION_METHODS_BULK_BULK_METHOD_H
#define QUORVANE_EXPANSION_METHODS_BULK_BULK_METHOD_H

#include "expansion/methods/expansion_method.h"

// The method "bulk": typed reads, and all positions of a source row in one
// statement step. The same table as "rows" except where the rows method's
// text read loses information (REALs of more than 15 digits, BLOBs, copy
// columns without a declared type): there it copies the source exactly.
std::unique_ptr<expansion_method> make_bulk_method(sqlite::sqlite_con& con,
                                                   const run_params& params);

#endif
