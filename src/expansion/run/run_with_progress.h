#ifndef QUORVANE_EXPANSION_RUN_RUN_WITH_PROGRESS_H
#define QUORVANE_EXPANSION_RUN_RUN_WITH_PROGRESS_H

#include "expansion/methods/expansion_method.h"

#include <string>

// Runs the method over query, as expansion_method::run, with a progress bar
// over total positions when progress is true. The bar is finished when this
// returns or throws, before the run commits or rolls back.
bool run_with_progress(expansion_method& method, const std::string& query, bool progress,
                       double total);

#endif
