#ifndef QUORVANE_EXPANSION_VALUES_SHOWN_VALUE_H
#define QUORVANE_EXPANSION_VALUES_SHOWN_VALUE_H

#include <sqlite3.h>

#include <cstddef>
#include <string>

// The text of a value, as SQLite converts it (a BLOB's bytes as text, which
// changes the value's storage class for whatever reads it next).
inline const char* value_text(sqlite3_value* value) {
    return reinterpret_cast<const char*>(sqlite3_value_text(value));
}

// A source value in a log line or a message keeps at most this many characters.
constexpr std::size_t shown_value_characters = 200;

// text as a log line or a message shows it: whole when it has at most
// shown_value_characters UTF-8 characters, else its first ones followed by
// "...". The cut never splits a character, so the line stays valid UTF-8.
std::string shown_text(const char* text);

// A source value in a message, as SQL writes it: 'text', x'hex' for a BLOB,
// a number as its text, NULL; cut as shown_text cuts. A BLOB is read as
// bytes, so the value keeps its storage class for whatever reads it next.
std::string shown_value(sqlite3_value* value);

#endif
