#ifndef QUORVANE_EXPANSION_METHODS_EXPAND_JOB_H
#define QUORVANE_EXPANSION_METHODS_EXPAND_JOB_H

#include "expansion/expansion.h"

#include <cstdint>

// The job of a run whose query selects copy_count copy and exp_count
// expansion columns, with nothing counted yet but what findings holds (a
// method's job takes over what the pass over the source found).
expand_job make_expand_job(sqlite::sqlite_stmt& insert_stmt, std::uint32_t copy_count,
                           std::uint32_t exp_count, const char* integer_copy = nullptr,
                           run_findings findings = {});

#endif
