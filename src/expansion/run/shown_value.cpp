/*
 * Renders source values as short text for messages. Text and BLOB digits share one cut, counted in
 * bytes, while NULL and numbers are short enough to go out whole.
 */
#include "expansion/run/shown_value.h"

namespace {

constexpr std::size_t shown_length = 200;

// A two-byte character in bytes 199 and 200 moves the cut back to 199, so fewer than 200 bytes may
// precede the dots.
std::string cut(std::string text) {
    if (text.size() <= shown_length) return text;
    // Not inside a UTF-8 character.
    std::size_t end = shown_length;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

}  // namespace

std::string shown_text(const char* text) { return cut(text); }

std::string shown_value(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return "NULL";
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(value));
        const int size = sqlite3_value_bytes(value);
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        // Stops converting a large BLOB early but past the limit, so that cut still adds the dots:
        // 100 bytes give 200 digits, shown whole; 101 give 202, cut.
        for (int i = 0; i < size && hex.size() <= shown_length; ++i) {
            hex += digits[bytes[i] >> 4];
            hex += digits[bytes[i] & 15];
        }
        return "x'" + cut(hex) + "'";
    }
    case SQLITE_TEXT:
        return "'" + cut(reinterpret_cast<const char*>(sqlite3_value_text(value))) + "'";
    default:
        return reinterpret_cast<const char*>(sqlite3_value_text(value));
    }
}
