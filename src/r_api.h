#ifndef QUORVANE_R_API_H
#define QUORVANE_R_API_H

// R's C API, included the same way by every file of the package: without
// R's short aliases (length, error, ...), which clash with C++ names.
#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

#endif
