#ifndef QUORVANE_SOURCE_ROW_READ_H
#define QUORVANE_SOURCE_ROW_READ_H

#include "expansion/methods/bulk/bulk_row.h"
#include "expansion/run/run_params.h"

// How the bulk method reads a source row's range, id and expansion values,
// from the source statement's columns or from the arguments that SQLite hands
// the positions table: one reading for both ways of writing, so that they
// give the same table.

// True when either bound is NULL: the row is skipped and reported.
inline bool has_null_bound(sqlite3_value* first, sqlite3_value* last) {
    return sqlite3_value_type(first) == SQLITE_NULL || sqlite3_value_type(last) == SQLITE_NULL;
}

// Reads the range (both bounds not NULL) and the expansion values, each
// divided by the range's positions, into row, and counts what the range
// holds into findings; exp holds one value per element of row.exp. With
// checked, the R function's run (see checked_values.h): ISO dates as days,
// and false, with the refusal in findings, for a row that this reading
// refuses.
bool read_range_row(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                    sqlite3_value* const* exp, bulk_row& row, range_findings& findings,
                    const run_params* checked = nullptr);

// Reads the id into rid: exactly as the source holds it (the R function's
// run), or as the rows method reads it, an integer.
void read_rid(sqlite3_value* id, source_value& rid, bool exact);

#endif
