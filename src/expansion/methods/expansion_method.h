#ifndef QUORVANE_EXPANSION_METHODS_EXPANSION_METHOD_H
#define QUORVANE_EXPANSION_METHODS_EXPANSION_METHOD_H

#include "expansion/expansion.h"
#include "expansion/core/run_params.h"

#include <memory>
#include <string>

// How a run reads its source rows and writes their output rows. The run does
// everything around it (lock, output table, counts, warnings, commit); a method
// only prepares its statements once the output table exists and then fills it,
// counting into the run's job record.
class expansion_method {
public:
    virtual ~expansion_method() = default;

    // Prepares the statements that write into the output table and sets up
    // job, with ids from last_id + 1 on (last_id: the largest id of the table,
    // 0 when it is new); a failure closes the connection and throws
    // expansion_error.
    virtual void prepare(const run_params& params, std::int64_t last_id) = 0;

    // Reads the source with query and writes its output rows, counting into
    // job. False when the query failed or was stopped; SQLite's message is then
    // the connection's.
    virtual bool run(const std::string& query) = 0;

    // Whether run() reads the source with its query; false when one statement
    // inside SQLite does the whole expansion.
    virtual bool reads_query() const { return true; }

    // What run() counted, for the run's result, warning or error.
    expand_job job{};
};

#endif
