#ifndef QUORVANE_EXPANSION_SOURCE_SOURCE_ROW_H
#define QUORVANE_EXPANSION_SOURCE_SOURCE_ROW_H

#include "expansion/values/largest_remainder.h"
#include "expansion/values/range_span.h"

#include <sqlite3.h>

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

    // Takes the cell's storage class and value. Inline, as the bulk reader
    // and writer call these for every value of every row.
    void read(sqlite3_value* cell);
    // The bytes of a TEXT or BLOB cell, whose type read has taken.
    void read_bytes(sqlite3_value* cell);
    // An INTEGER value, or NULL.
    void set_integer(bool present, sqlite3_int64 value);
    // Binds the value in place: it must not change until the statement has stepped.
    int bind(sqlite3_stmt* stmt, int parameter) const;
    // Makes it the result of a virtual table's column (a copy of its bytes).
    void result(sqlite3_context* context) const;
};

// One source row as source_row_reader reads it for the bulk ways: the range of
// positions (both included) and everything its output rows share.
struct source_row {
    // The periods to write (days, or numbers, for the day unit), both included.
    std::int64_t first = 0;
    std::int64_t last = 0;
    // The range's days (or numbers) that the window keeps, which the periods
    // cover, and the count of the whole range's, which divides its values.
    std::int64_t first_day = 0;
    std::int64_t last_day = 0;
    double range_days = 1;
    // The range's first day, before the window: the days before first_day
    // are a piece of their own in parts.
    std::int64_t range_first = 0;
    // The id, exactly (the R function) or as the rows method reads it.
    source_value rid;
    // Per expansion column: the value already divided, and whether it is not NULL.
    std::vector<double> exp;
    std::vector<char> exp_present;
    // The expansion values undivided, for the shares of periods and digits.
    std::vector<double> exp_total;
    // With digits, per expansion column: the days before the window, the
    // written periods (all days for the day unit, one group), the days after.
    std::vector<std::vector<part_group>> parts;
    std::vector<source_value> copies;
    // Tells the source rows apart, so that a statement binds a row's shared
    // values once.
    std::uint64_t serial = 0;

    // A range as it is, both ends included; none when first > last.
    void set_plain_range(std::int64_t from, std::int64_t to) {
        first = first_day = range_first = from;
        last = last_day = to;
        if (from <= to) range_days = range_positions(from, to);
    }

    // Room for the values of exp_count expansion columns.
    void size_expansions(std::size_t exp_count) {
        exp.resize(exp_count);
        exp_present.resize(exp_count);
        exp_total.resize(exp_count);
        parts.resize(exp_count);
    }

    // Copies the source statement's present row from column first_column on,
    // one value per copy column.
    void read_copies(sqlite3_stmt* source, int first_column);
    // Binds the rid, then the copy and expansion values from parameter
    // first_value on; the results of the binds, or-ed. The bytes are bound in
    // place: the row must not change until the statement has stepped.
    int bind(sqlite3_stmt* stmt, int rid_parameter, int first_value) const;
};

inline void source_value::read(sqlite3_value* cell) {
    type = sqlite3_value_type(cell);
    if (type == SQLITE_INTEGER) {
        integer = sqlite3_value_int64(cell);
    } else if (type == SQLITE_FLOAT) {
        real = sqlite3_value_double(cell);
    } else if (type != SQLITE_NULL) {
        read_bytes(cell);
    }
}

inline void source_value::set_integer(bool present, sqlite3_int64 value) {
    type = present ? SQLITE_INTEGER : SQLITE_NULL;
    integer = value;
}

inline int source_value::bind(sqlite3_stmt* stmt, int parameter) const {
    switch (type) {
    case SQLITE_INTEGER:
        return sqlite3_bind_int64(stmt, parameter, integer);
    case SQLITE_FLOAT:
        return sqlite3_bind_double(stmt, parameter, real);
    case SQLITE_TEXT:
        return sqlite3_bind_text(stmt, parameter, bytes.data(), static_cast<int>(bytes.size()),
                                 SQLITE_STATIC);
    case SQLITE_BLOB:
        // data() is never null, so an empty BLOB stays a BLOB, not a NULL.
        return sqlite3_bind_blob(stmt, parameter, bytes.data(), static_cast<int>(bytes.size()),
                                 SQLITE_STATIC);
    default:
        return sqlite3_bind_null(stmt, parameter);
    }
}

inline void source_value::result(sqlite3_context* context) const {
    switch (type) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(context, integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(context, real);
        break;
    case SQLITE_TEXT:
        sqlite3_result_text(context, bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_result_null(context);
    }
}

#endif
