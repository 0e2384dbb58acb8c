/*
 * Finds a column's affinity from letter groups anywhere in its type, even inside longer words, and
 * from that whether integer text is stored as an integer. The scan keeps the last four bytes in
 * one 32-bit value. Constraints are cut off before it, since their words would be searched too.
 */
#include "expansion/values/sql_affinity.h"

#include "expansion/values/declared_type.h"

#include <cstdint>

// SQLite's rules, in SQLite's order: the type text is scanned once, its last
// four characters (ASCII letters without regard to case) compared with these
// names as it goes.
affinity column_affinity(const std::string& declared_type) {
    if (declared_type.empty()) return affinity::blob;
    auto name = [](char a, char b, char c, char d) {
        return (static_cast<std::uint32_t>(a) << 24) + (static_cast<std::uint32_t>(b) << 16) +
               (static_cast<std::uint32_t>(c) << 8) + static_cast<std::uint32_t>(d);
    };
    // Stays when no name matches; text, once found, gives way only to int.
    affinity result = affinity::numeric;
    std::uint32_t h = 0;
    for (const char character : declared_type) {
        unsigned char c = static_cast<unsigned char>(character);
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        h = (h << 8) + c;
        if (h == name('c', 'h', 'a', 'r') || h == name('c', 'l', 'o', 'b') ||
            h == name('t', 'e', 'x', 't')) {
            result = affinity::text;
        } else if (h == name('b', 'l', 'o', 'b') &&
                   (result == affinity::numeric || result == affinity::real)) {
            result = affinity::blob;
        } else if ((h == name('r', 'e', 'a', 'l') || h == name('f', 'l', 'o', 'a') ||
                    h == name('d', 'o', 'u', 'b')) &&
                   result == affinity::numeric) {
            result = affinity::real;
        } else if ((h & 0x00FFFFFFu) == name(0, 'i', 'n', 't')) {
            // Three letters decide, so the mask drops the oldest byte, and nothing outranks int,
            // so the scan ends. FLOATING POINT is real after FLOA, then integer at the INT of
            // POINT.
            return affinity::integer;
        }
    }
    return result;
}

bool converts_integer_text(const std::string& type_text) {
    const affinity a = column_affinity(declared_type(type_text));
    return a == affinity::integer || a == affinity::real || a == affinity::numeric;
}
