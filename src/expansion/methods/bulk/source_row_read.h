#ifndef QUORVANE_SOURCE_ROW_READ_H
#define QUORVANE_SOURCE_ROW_READ_H

#include "expansion/methods/bulk/bulk_row.h"

// How the bulk method reads a source row's range, id and expansion values,
// from the source statement's columns or from the arguments that SQLite hands
// the positions table: one reading for both ways of writing, so that they
// give the same table.

// The storage classes of a source row's bounds, asked of SQLite once.
struct bound_types {
    int first;
    int last;
    // Either bound NULL: the row is skipped and reported.
    bool has_null() const { return first == SQLITE_NULL || last == SQLITE_NULL; }
};

inline bound_types bound_types_of(sqlite3_value* first, sqlite3_value* last) {
    return {sqlite3_value_type(first), sqlite3_value_type(last)};
}

// Reads the range (both bounds not NULL, of these types), the rid and the
// expansion values, each divided by the range's positions, into row, and
// counts what the range holds into findings; exp holds one value per element
// of row.exp.
void read_range_row(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                    bound_types types, sqlite3_value* const* exp, bulk_row& row,
                    range_findings& findings);

#endif
