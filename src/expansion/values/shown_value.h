#ifndef QUORVANE_SHOWN_VALUE_H
#define QUORVANE_SHOWN_VALUE_H

#include <cstddef>
#include <string>

// A source value in a log line or a message keeps at most this many characters.
constexpr std::size_t shown_value_characters = 200;

// text as a log line or a message shows it: whole when it has at most
// shown_value_characters UTF-8 characters, else its first ones followed by
// "...". The cut never splits a character, so the line stays valid UTF-8.
std::string shown_value(const char* text);

#endif
