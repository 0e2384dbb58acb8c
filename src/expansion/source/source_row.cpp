/*
 * Copies a source row's values out of SQLite's cells and binds them to a writing statement, so
 * that they outlast the source's next step.
 */
#include "expansion/source/source_row.h"

void source_value::read_bytes(sqlite3_value* cell) {
    // The pointer first, then the length: the call order SQLite asks for.
    const void* data = type == SQLITE_TEXT ? sqlite3_value_text(cell) : sqlite3_value_blob(cell);
    const int size = sqlite3_value_bytes(cell);
    // SQLite may give a null pointer for an empty BLOB, so data is read only when there are bytes;
    // type still tells empty from NULL.
    if (size > 0) {
        bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    } else {
        bytes.clear();
    }
}

void source_row::read_copies(sqlite3_stmt* source, int first_column) {
    for (std::size_t i = 0; i < copies.size(); ++i) {
        copies[i].read(sqlite3_column_value(source, first_column + static_cast<int>(i)));
    }
}

int source_row::bind(sqlite3_stmt* stmt, int rid_parameter, int first_value) const {
    int result = rid.bind(stmt, rid_parameter);
    int parameter = first_value;
    for (const source_value& value : copies) result |= value.bind(stmt, parameter++);
    for (std::size_t i = 0; i < exp.size(); ++i, ++parameter) {
        result |= exp_present[i] ? sqlite3_bind_double(stmt, parameter, exp[i])
                                 : sqlite3_bind_null(stmt, parameter);
    }
    // SQLITE_OK is 0, so this is 0 only when every bind succeeded; otherwise it may mix several
    // codes.
    return result;
}
