#ifndef QUORVANE_EXPANSION_METHODS_IN_SQLITE_ONE_STATEMENT_H
#define QUORVANE_EXPANSION_METHODS_IN_SQLITE_ONE_STATEMENT_H

#include "expansion/expansion.h"
#include "expansion/methods/in_sqlite/positions_table.h"
#include "expansion/source/source_row_reader.h"

#include <string>

// The bulk method's way for short ranges: the whole expansion in one INSERT
// ... SELECT over the source and the positions table (one_statement_sql),
// with one step, so that no source row or output row passes through the API.
// It counts into the run's job as the writer does.
class one_statement {
public:
    // Registers the positions table on con and prepares the statement; a
    // failure throws expansion_error.
    // The reader and the job outlive the statement.
    one_statement(sqlite::sqlite_con& con, source_row_reader& reader, expand_job& job);
    ~one_statement();
    one_statement(const one_statement&) = delete;
    one_statement& operator=(const one_statement&) = delete;

    // Writes every output row. SQLite's result; stopped when the run must
    // stop (an interrupt, a lock wait that gave up, a failed write: job says
    // which), and message SQLite's words for the result.
    int run(expand_job& job, bool& stopped, std::string& message);

private:
    sqlite::sqlite_con& con_;
    positions_feed feed_;
    // Declared after the feed and finalized first: it uses the table.
    sqlite::sqlite_stmt stmt_;
};

#endif
