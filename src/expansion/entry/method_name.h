#ifndef QUORVANE_METHOD_NAME_H
#define QUORVANE_METHOD_NAME_H

#include "expansion/core/run_params.h"

// The names that the routine of the R function takes for its method: "rows"
// and "bulk", which the R function passes, and "bulk writer" and "bulk one
// statement", with which the tests hold the bulk method to one of its two
// ways of writing.
bool is_method_name(const char* name);

// Sets the method (and the bulk method's way) that name stands for.
void set_method(run_params& params, const char* name);

#endif
