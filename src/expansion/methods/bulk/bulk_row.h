#ifndef QUORVANE_BULK_ROW_H
#define QUORVANE_BULK_ROW_H

#include "expansion/expansion.h"

#include <cstdint>
#include <string>
#include <vector>

// A copy value (or the id) of a source row with its storage class, kept by the bulk
// writer until every position of the row is written: a batch of short rows is
// stepped only after the source has moved on, and a failed step is continued
// row by row from these values, since bound parameters cannot be read back.
struct source_value {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    // The bytes of a TEXT (UTF-8) or BLOB.
    std::string bytes;

    // Takes the cell's storage class and value.
    void read(sqlite3_value* cell);
    // An INTEGER value, or NULL.
    void set_integer(bool present, sqlite3_int64 value);
    // Binds the value in place: it must not change until the statement has stepped.
    int bind(sqlite3_stmt* stmt, int parameter) const;
};

// One source row as the bulk reader hands it to the writer: the range and
// everything its output rows share.
struct bulk_row {
    std::int64_t first = 0;
    std::int64_t last = 0;
    // The id, exactly or as the rows method reads it (bulk_method says which).
    source_value rid;
    // Per expansion column: the value already divided, and whether it is not NULL.
    std::vector<double> exp;
    std::vector<char> exp_present;
    std::vector<source_value> copies;
    // Tells the source rows apart, so that a statement binds a row's shared
    // values once.
    std::uint64_t serial = 0;

    // Copies the source statement's present row from column first_column on,
    // one value per copy column.
    void read_copies(sqlite3_stmt* source, int first_column);
    // Binds the rid, then the copy and expansion values from parameter
    // first_value on; the results of the binds, or-ed. The bytes are bound in
    // place: the row must not change until the statement has stepped.
    int bind(sqlite3_stmt* stmt, int rid_parameter, int first_value) const;
};

#endif
