#ifndef QUORVANE_EXPANSION_EXPANSION_H
#define QUORVANE_EXPANSION_EXPANSION_H

#include "r_api.h"

#include "sqlite/sqlite_con.h"
#include "sqlite/sqlite_stmt.h"
#include "expansion/core/run_findings.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// Source and output rows between two checks for a user interrupt: often enough
// to stop within a fraction of a second, rarely enough to cost nothing.
constexpr std::uint32_t expand_job_interrupt_interval = 10000;

class r_progress_bar;
class source_row_reader;
struct source_row;

// What the run hands the row callback through sqlite3_exec's user data. The
// record does not own the statement, the reader or the bar; the callback
// only advances the counters.
struct expand_job {
    sqlite::sqlite_stmt* insert_stmt = nullptr;
    // Indices in the source row of the first and last expansion column.
    std::uint32_t exp_col_first = 0;
    std::uint32_t exp_col_last = 0;
    // Positions processed, failed inserts included: the result of the call.
    std::int64_t row_count = 0;
    // SQLite's message for the first failed insert.
    std::string first_failure;
    // Ids after the output table's largest (INT64_MAX - largest); a method
    // that would need more sets ids_ran_out and stops.
    std::uint64_t ids_left = UINT64_MAX;
    bool ids_ran_out = false;
    // The output table has triggers, which may drop a row that the insert
    // reports done: each insert then asks how many rows it changed.
    bool counts_changes = false;
    // Rows left before the callback next asks R whether the user interrupted.
    std::uint32_t interrupt_countdown = expand_job_interrupt_interval;
    bool interrupted = false;
    // The rows that the run may write; beyond them it stops at the next
    // interrupt check, as for an interrupt, and fails.
    std::int64_t max_rows = INT64_MAX;
    // One flag per copy column: its declared type stores plain integer text as
    // that integer, so such values may be bound as integers. Null: all as text.
    const char* integer_copy = nullptr;
    // What the run learns on the way, for its warning.
    run_findings findings;
    // The result code and SQLite's message of an insert failure that no later
    // insert can escape (a full disk, a lost lock); SQLITE_OK while none.
    int lasting_result = SQLITE_OK;
    std::string lasting_message;
    // Reports of failed inserts in the R function's words: the row and
    // SQLite's message, without the log's prefixes and result codes.
    bool reports_in_words = false;
    // Shown the positions done at each interrupt check; null: no bar.
    r_progress_bar* progress = nullptr;
    // The source statement whose present row the callback has as text, and
    // the run's reading of it, for the bounds and for the typed values where
    // a text is not the value (a REAL whose 15-digit text overflows). Null:
    // the texts alone, read as numbers.
    sqlite3_stmt* source = nullptr;
    source_row_reader* reader = nullptr;
    // The present source row's range and undivided values, for the periods'
    // own values; the method's, sized for its expansion columns.
    source_row* range = nullptr;
};

extern "C" {

// The .Call entry point: checks its arguments, runs one expansion and returns
// the number of positions processed.
SEXP expand_table(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol, SEXP pVerbose);

// The routine of the R function: as expand_table, with a progress bar switch
// (TRUE or FALSE), the method ("rows" or "bulk"), whether to add to the
// output table and whether the log's reports go into the warning (TRUE or
// FALSE), and the run's settings (a named list, read_run_options; an empty
// one keeps the entry point's reading); it returns the rows written.
SEXP expand_table_with(SEXP pParams, SEXP pCopyCol, SEXP pCopyColTypes, SEXP pExpCol,
                       SEXP pVerbose, SEXP pProgress, SEXP pMethod, SEXP pAppend, SEXP pQuiet,
                       SEXP pOptions);

// .Call helper of the R function: list(tables, columns, types) of the file's
// tables and views and of the source's columns (see source_layout.h), read
// waiting at most pLockWait seconds for a lock.
SEXP source_columns(SEXP pDbPath, SEXP pSourceTable, SEXP pLockWait);
// The .Call routine of the R function source_survey: the counts of one pass
// over the source, as a named list.
SEXP source_survey(SEXP pDbPath, SEXP pSourceTable, SEXP pBeginCol, SEXP pEndCol, SEXP pCopyCol,
                   SEXP pExpCol);

// The .Call routine of the R function expansion_size: the counts of the rows
// that expand_table() with the same range settings would write and skip.
SEXP expansion_size(SEXP pParams, SEXP pOptions);

// sqlite3_exec row callback: inserts one output row per position of the source row.
int expand_callback(void* data, int argc, char** argv, char** col_names);

// These two throw C++ exceptions to their C++ callers; C linkage only keeps
// their names plain in the library.

// Drops and recreates the output table, with rid and the position column of
// the given declared types, and its running id and rid under the names given.
// On failure it closes the connection and throws expansion_error, which the
// entry point turns into an R error.
void create_output_table(sqlite::sqlite_con& con, const std::string& out_table,
                         const std::string& pos_col, const std::list<std::string>& copy_cols,
                         const std::list<std::string>& copy_types,
                         const std::list<std::string>& exp_cols, bool verbose,
                         const std::string& rid_type = "INTEGER",
                         const std::string& pos_type = "INTEGER",
                         const std::string& id_col = "id", const std::string& rid_col = "rid",
                         const std::string& days_col = "");

// Prepares the INSERT of one output row into stmt: parameters ?1 id, ?2 rid,
// ?3 position, then the copy and expansion values, then the days of the
// period when days_col is not empty. On failure it closes the statement's
// connection and throws expansion_error.
void prepare_insert_statement(sqlite::sqlite_stmt& stmt, const std::string& out_table,
                              const std::string& pos_col,
                              const std::list<std::string>& copy_cols,
                              std::list<std::string> exp_cols, bool verbose,
                              const std::string& id_col = "id",
                              const std::string& rid_col = "rid",
                              const std::string& days_col = "");

}

#endif
