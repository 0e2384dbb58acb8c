#ifndef QUORVANE_EXPANSION_METHODS_ROWS_ROWS_METHOD_H
#define QUORVANE_EXPANSION_METHODS_ROWS_ROWS_METHOD_H

#include "expansion/methods/expansion_method.h"

// The method "rows": the text of every source row (as sqlite3_exec gives it;
// typed values where a text is not the value), and one INSERT per position.
// params outlives the method.
std::unique_ptr<expansion_method> make_rows_method(sqlite::sqlite_con& con,
                                                   const run_params& params);

#endif
