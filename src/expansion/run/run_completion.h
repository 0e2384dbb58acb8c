#ifndef QUORVANE_EXPANSION_RUN_RUN_COMPLETION_H
#define QUORVANE_EXPANSION_RUN_RUN_COMPLETION_H

#include "expansion/expansion.h"
#include "expansion/core/run_params.h"

#include <string>

// Throws when what the method wrote must not be committed, so that the run
// rolls back and the database stays as it was: run_interrupted for an
// interrupt, expansion_error for a lock wait that gave up, a failure that
// stopped the inserts, a source query that failed part way (query_error:
// SQLite's message, empty when the query ran to its end), or rows that were
// all attempted in vain.
void check_run_completed(const sqlite::sqlite_con& con, const expand_job& job,
                         const std::string& query_error);

// Throws expansion_error, an argument error, when the rows of the run needed
// more ids after the largest id of the table it adds to than the table has
// left: a method stops at the first row without one, and one statement would
// have let SQLite pick ids at random.
void check_ids_left(const expand_job& job, const run_params& params);

// For the R function: throws expansion_error, a source error, when the source
// has rows and none of them expands, which would leave the output without
// rows (or replace the old one by an empty table); the counts say why.
void refuse_run_without_rows(const expand_job& job, const run_params& params);

// Throws expansion_error when the file that the run writes to was renamed,
// deleted or replaced since the run opened it, as SQLite sees it: the rows
// would be committed to a file that nobody finds under its name, and in WAL
// mode the log would be paired with whatever file now has it.
void check_file_in_place(sqlite::sqlite_con& con, const std::string& db_path);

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
