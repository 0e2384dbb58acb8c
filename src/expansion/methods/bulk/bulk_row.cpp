#include "expansion/methods/bulk/bulk_row.h"

void bulk_row::read_copies(sqlite3_stmt* source, int first_column) {
    for (std::size_t i = 0; i < copies.size(); ++i) {
        source_value& value = copies[i];
        sqlite3_value* const cell =
            sqlite3_column_value(source, first_column + static_cast<int>(i));
        value.type = sqlite3_value_type(cell);
        switch (value.type) {
        case SQLITE_INTEGER:
            value.integer = sqlite3_value_int64(cell);
            break;
        case SQLITE_FLOAT:
            value.real = sqlite3_value_double(cell);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // The pointer first, then the length: the call order SQLite asks for.
            const void* bytes = value.type == SQLITE_TEXT ? sqlite3_value_text(cell)
                                                          : sqlite3_value_blob(cell);
            const int size = sqlite3_value_bytes(cell);
            if (size > 0) {
                value.bytes.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
            } else {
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
    int result = has_rid ? sqlite3_bind_int64(stmt, rid_parameter, rid)
                         : sqlite3_bind_null(stmt, rid_parameter);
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
