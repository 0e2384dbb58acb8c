#ifndef QUORVANE_EXPANSION_RUN_H
#define QUORVANE_EXPANSION_RUN_H

#include "expansion/run_params.h"

#include <cstdint>
#include <string>

// How a run that was not fatal ended.
struct run_outcome {
    std::int64_t row_count = 0;
    // What went wrong after the output table existed, for an R warning; empty when nothing did.
    std::string warning;
    // The user interrupted; what was inserted until then is committed.
    bool interrupted = false;
};

// One expansion from the source table into a new output table, in one
// transaction. Fatal failures close the database and throw expansion_error.
run_outcome run_expansion(const run_params& params);

#endif
