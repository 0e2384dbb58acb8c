/*
 * Picks the expansion method for a run: the bulk one when params.method asks for it, the rows one
 * for any other kind.
 */
#include "expansion/run/make_expansion_method.h"

#include "expansion/methods/bulk/bulk_method.h"
#include "expansion/methods/rows/rows_method.h"

std::unique_ptr<expansion_method> make_expansion_method(sqlite::sqlite_con& con,
                                                        const run_params& params) {
    if (params.method == method_kind::bulk) return make_bulk_method(con, params);
    return make_rows_method(con, params);
}
