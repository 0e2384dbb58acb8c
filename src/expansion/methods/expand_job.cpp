#include "expansion/methods/expand_job.h"

#include <utility>

expand_job make_expand_job(sqlite::sqlite_stmt& insert_stmt, std::uint32_t copy_count,
                           std::uint32_t exp_count, const char* integer_copy,
                           run_findings findings) {
    expand_job job;
    job.insert_stmt = &insert_stmt;
    // The query's columns: id, the two bounds, the copy columns, the expansion columns.
    job.exp_col_first = copy_count + 3;
    job.exp_col_last = copy_count + exp_count + 2;
    job.integer_copy = integer_copy;
    job.findings = std::move(findings);
    return job;
}
