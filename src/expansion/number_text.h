#ifndef QUORVANE_NUMBER_TEXT_H
#define QUORVANE_NUMBER_TEXT_H

#include <cstdint>

// Reads a number as atoi does (blanks, sign, digits up to the first other
// character, 0 without digits), but into 64 bits: strtoll's result.
std::int64_t read_integer(const char* text);

// True for the text of a plain integer, which SQLite's numeric affinities store
// as that integer: 0, or an optional minus sign and 1 to 18 digits without a
// leading zero, and nothing else.
bool plain_integer(const char* text, std::int64_t& value);

// True for the text of a whole number that read_integer reads in full: an
// optional sign and digits, nothing else, within 64 bits.
bool whole_number_text(const char* text);

#endif
