#ifndef QUORVANE_EXPANSION_VALUES_TEXT_CHARS_H
#define QUORVANE_EXPANSION_VALUES_TEXT_CHARS_H

// The characters as SQLite's parser and its numeric affinity tell them apart,
// in ASCII whatever the locale.

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Space, tab, line feed, vertical tab, form feed, carriage return.
inline bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A character of an unquoted SQL word.
inline bool is_word_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_digit(c) || c == '_';
}

#endif
