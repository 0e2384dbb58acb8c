#ifndef QUORVANE_EXPANSION_RUN_MAKE_EXPANSION_METHOD_H
#define QUORVANE_EXPANSION_RUN_MAKE_EXPANSION_METHOD_H

#include "expansion/methods/expansion_method.h"

#include <memory>

// The method that params.method names, on con; params outlives it and may
// still learn the kind of its positions (read_position_kind) before prepare.
std::unique_ptr<expansion_method> make_expansion_method(sqlite::sqlite_con& con,
                                                        const run_params& params);

#endif
