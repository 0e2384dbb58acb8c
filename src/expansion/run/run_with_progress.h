#ifndef QUORVANE_EXPANSION_RUN_RUN_WITH_PROGRESS_H
#define QUORVANE_EXPANSION_RUN_RUN_WITH_PROGRESS_H

#include "expansion/methods/expansion_method.h"
#include "rconsole/rconsole.h"

#include <memory>
#include <string>

// Runs the method over query, as expansion_method::run, moving the progress
// bar when there is one. The bar is finished when this returns or throws,
// before the run commits or rolls back.
bool run_with_progress(expansion_method& method, const std::string& query,
                       std::unique_ptr<r_progress_bar> bar);

#endif
