/*
 * Copies a source row's values out of SQLite's cells, so that they outlast the source statement's
 * next step, and binds them to an insert with the storage class they were read with. The type
 * decides which field counts; the others may still hold an earlier row's value.
 */
#include "expansion/methods/bulk/bulk_row.h"

void source_value::read(sqlite3_value* cell) {
    // Asked before the value is fetched, since a conversion by SQLite can leave the reported type
    // undefined.
    type = sqlite3_value_type(cell);
    switch (type) {
    case SQLITE_INTEGER:
        integer = sqlite3_value_int64(cell);
        break;
    case SQLITE_FLOAT:
        real = sqlite3_value_double(cell);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The pointer first, then the length: the call order SQLite asks for.
        const void* data = type == SQLITE_TEXT ? sqlite3_value_text(cell) : sqlite3_value_blob(cell);
        const int size = sqlite3_value_bytes(cell);
        if (size > 0) {
            bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
        } else {
            // SQLite may give a null pointer for an empty BLOB, so nothing is copied from it and
            // the earlier bytes go.
            bytes.clear();
        }
        break;
    }
    default:
        break;
    }
}

void source_value::set_integer(bool present, sqlite3_int64 value) {
    type = present ? SQLITE_INTEGER : SQLITE_NULL;
    integer = value;
}

int source_value::bind(sqlite3_stmt* stmt, int parameter) const {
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

void bulk_row::read_copies(sqlite3_stmt* source, int first_column) {
    // The size of copies decides how many columns are read, so it must be set beforehand.
    for (std::size_t i = 0; i < copies.size(); ++i) {
        copies[i].read(sqlite3_column_value(source, first_column + static_cast<int>(i)));
    }
}

int bulk_row::bind(sqlite3_stmt* stmt, int rid_parameter, int first_value) const {
    int result = rid.bind(stmt, rid_parameter);
    int parameter = first_value;
    for (const source_value& value : copies) result |= value.bind(stmt, parameter++);
    for (std::size_t i = 0; i < exp.size(); ++i, ++parameter) {
        // A NULL is bound too: a reset keeps old bindings, and the previous source row's value
        // would be written otherwise.
        result |= exp_present[i] ? sqlite3_bind_double(stmt, parameter, exp[i])
                                 : sqlite3_bind_null(stmt, parameter);
    }
    return result;
}
