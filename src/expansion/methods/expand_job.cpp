#include "expansion/expansion.h"

expand_job make_expand_job(sqlite::sqlite_stmt& insert_stmt, std::uint32_t copy_count,
                           std::uint32_t exp_count, const char* integer_copy) {
    expand_job job{};
    job.insert_stmt = &insert_stmt;
    // The query's columns: id, the two bounds, the copy columns, the expansion columns.
    job.exp_col_first = copy_count + 3;
    job.exp_col_last = copy_count + exp_count + 2;
    job.interrupt_countdown = expand_job_interrupt_interval;
    job.integer_copy = integer_copy;
    return job;
}
