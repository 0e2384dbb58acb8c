#ifndef QUORVANE_EXPANSION_RUN_EXPANSION_RUN_H
#define QUORVANE_EXPANSION_RUN_EXPANSION_RUN_H

#include "expansion/core/run_params.h"

#include <cstdint>
#include <string>

// How a run that was not fatal ended.
struct run_outcome {
    // Positions processed, failed inserts included, and the rows written.
    std::int64_t row_count = 0;
    std::int64_t written_rows = 0;
    // What went wrong after the output table existed, for an R warning; empty when nothing did.
    std::string warning;
};

// One expansion from the source table into a new output table, in one
// transaction that replaces the old output table (or adds to it, with
// params.append) or, when anything stops the
// run, leaves the database as it was. Fatal failures throw expansion_error,
// an interrupt throws run_interrupted; both only after the database is closed.
run_outcome run_expansion(const run_params& params);

#endif
