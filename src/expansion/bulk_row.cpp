/*
 * Carries the values of a source row from one SQLite statement to another: read_copies takes them
 * out of the source's current row by storage class, and bind hands them on with the same class.
 * Because the bytes are copied here, the source may step on before the values are bound.
 */
#include "expansion/bulk_row.h"

void bulk_row::read_copies(sqlite3_stmt* source, int first_column) {
    for (std::size_t i = 0; i < copies.size(); ++i) {
        source_value& value = copies[i];
        const int column = first_column + static_cast<int>(i);
        // For a NULL only the type is stored; the other fields may still hold an earlier row's
        // value, which bind never reads because it goes by type.
        value.type = sqlite3_column_type(source, column);
        switch (value.type) {
        case SQLITE_INTEGER:
            value.integer = sqlite3_column_int64(source, column);
            break;
        case SQLITE_FLOAT:
            value.real = sqlite3_column_double(source, column);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // The pointer first, then the length: the call order SQLite asks for.
            const void* bytes = value.type == SQLITE_TEXT ? sqlite3_column_text(source, column)
                                                          : sqlite3_column_blob(source, column);
            const int size = sqlite3_column_bytes(source, column);
            if (size > 0) {
                value.bytes.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
            } else {
                // SQLite returns a null pointer for a zero-length BLOB, so bytes is emptied
                // without using the pointer.
                value.bytes.clear();
            }
            break;
        }
        default:
            break;
        }
    }
}

int bulk_row::bind(sqlite3_stmt* stmt, int rid_parameter, int first_value) const {
    // The result codes are OR-ed together: zero means that every bind succeeded, while a nonzero
    // value may mix several codes and tells only that something failed.
    int result = has_rid ? sqlite3_bind_int64(stmt, rid_parameter, rid)
                         : sqlite3_bind_null(stmt, rid_parameter);
    // With first_value 4, two copies and one expansion value, the copies take ?4 and ?5 and the
    // expansion value ?6.
    int parameter = first_value;
    for (const source_value& value : copies) {
        switch (value.type) {
        case SQLITE_INTEGER:
            result |= sqlite3_bind_int64(stmt, parameter, value.integer);
            break;
        case SQLITE_FLOAT:
            result |= sqlite3_bind_double(stmt, parameter, value.real);
            break;
        case SQLITE_TEXT:
            // SQLITE_STATIC makes SQLite keep the pointer, so this row's bytes must stay alive and
            // unchanged until the statement has stepped or the parameter is bound anew.
            result |= sqlite3_bind_text(stmt, parameter, value.bytes.data(),
                                        static_cast<int>(value.bytes.size()), SQLITE_STATIC);
            break;
        case SQLITE_BLOB:
            // data() is never null, so an empty BLOB stays a BLOB, not a NULL.
            result |= sqlite3_bind_blob(stmt, parameter, value.bytes.data(),
                                        static_cast<int>(value.bytes.size()), SQLITE_STATIC);
            break;
        default:
            result |= sqlite3_bind_null(stmt, parameter);
        }
        ++parameter;
    }
    for (std::size_t i = 0; i < exp.size(); ++i, ++parameter) {
        result |= exp_present[i] ? sqlite3_bind_double(stmt, parameter, exp[i])
                                 : sqlite3_bind_null(stmt, parameter);
    }
    return result;
}
