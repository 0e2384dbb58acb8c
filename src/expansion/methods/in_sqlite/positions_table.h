#ifndef QUORVANE_EXPANSION_METHODS_IN_SQLITE_POSITIONS_TABLE_H
#define QUORVANE_EXPANSION_METHODS_IN_SQLITE_POSITIONS_TABLE_H

#include "expansion/expansion.h"
#include "expansion/source/source_row_reader.h"

#include <cstddef>

// The table-valued function that lets SQLite expand the source itself:
//   quorvane_positions(id, first, last, exp1, ..., expN)
// yields one row per period (position, for the day unit) of the range
// first..last, with the columns pos, rid, days and e1 ... eN: the period's
// first day (ISO text for days of text) or the position, the source row's
// id, the range's days in the period and its share of the expansion values,
// all read exactly as the bulk reader reads them (rid only for the entry
// point's reading: the R function's statement takes the id from the
// source). A NULL bound that the reader skips yields nothing and
// is reported like the reader's; so is nothing asked of R but through the
// job's interrupt check, which (like a lock wait that gave up) ends the
// statement with an error.
extern const char* const positions_table_name;

// What the table needs of the run; the run keeps it alive while the table is
// registered.
struct positions_feed {
    expand_job* job = nullptr;
    sqlite::sqlite_con* con = nullptr;
    std::size_t exp_count = 0;
    // The run's reading of the source rows, and whether the table yields
    // their ids (the entry point's reading: the R function's statement takes
    // the id from the source).
    source_row_reader* reader = nullptr;
    bool yields_rid = true;
};

// Registers the table, an eponymous virtual table, on db; SQLite's result.
int register_positions_table(sqlite3* db, positions_feed* feed);

// Removes it again; no statement that uses it may be left.
void drop_positions_table(sqlite3* db);

#endif
