#ifndef QUORVANE_EXPANSION_RUN_RUN_COMPLETION_H
#define QUORVANE_EXPANSION_RUN_RUN_COMPLETION_H

#include "expansion/expansion.h"

#include <string>

// Throws when what the method wrote must not be committed, so that the run
// rolls back and the database stays as it was: run_interrupted for an
// interrupt, expansion_error for a lock wait that gave up, a failure that
// stopped the inserts, a source query that failed part way (query_error:
// SQLite's message, empty when the query ran to its end), or rows that were
// all attempted in vain.
void check_run_completed(const sqlite::sqlite_con& con, const expand_job& job,
                         const std::string& query_error);

// Commits the run. A failed commit throws, for the run to close the
// connection (which rolls back) once the method's statements are gone:
// run_interrupted when the user ended its lock wait, the lock message when a
// reader held its lock past the wait, the insert error for a full disk or a
// failing file (which a large cache meets only now), else "Commit error!".
void commit_run(sqlite::sqlite_con& con);

// Throws the expansion_error of a source query that failed with result and
// SQLite's message: the insert error for a full disk or a failing file, which
// a read can meet too, the source query error otherwise.
[[noreturn]] void throw_source_failure(int result, const std::string& message);

#endif
