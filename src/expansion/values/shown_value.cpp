/*
 * Renders SQLite values for messages by switching on the storage class, with one UTF-8-aware cut
 * shared by text and hex.
 */
#include "expansion/values/shown_value.h"

std::string shown_text(const char* text) {
    std::size_t characters = 0;
    for (const char* byte = text; *byte != '\0'; ++byte) {
        // Continuation bytes (10xxxxxx) belong to the character before them.
        if ((static_cast<unsigned char>(*byte) & 0xC0) == 0x80) continue;
        // The cut falls at the first byte of character 201, so a text of exactly 200 is returned
        // whole below.
        if (characters++ == shown_value_characters) {
            return std::string(text, static_cast<std::size_t>(byte - text)) + "...";
        }
    }
    return text;
}

std::string shown_value(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return "NULL";
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(value));
        const int size = sqlite3_value_bytes(value);
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        // Stops just past the limit: 100 bytes make 200 digits, shown whole, while a 101st makes
        // 202, which shown_text cuts and marks with "...".
        for (int i = 0; i < size && hex.size() <= shown_value_characters; ++i) {
            hex += digits[bytes[i] >> 4];
            hex += digits[bytes[i] & 15];
        }
        return "x'" + shown_text(hex.c_str()) + "'";
    }
    case SQLITE_TEXT:
        return "'" + shown_text(reinterpret_cast<const char*>(sqlite3_value_text(value))) + "'";
    default:
        return reinterpret_cast<const char*>(sqlite3_value_text(value));
    }
}
