#ifndef QUORVANE_EXPANSION_VALUES_NUMBER_TEXT_H
#define QUORVANE_EXPANSION_VALUES_NUMBER_TEXT_H

#include <cstddef>
#include <cstdint>

// Reads a number as atoi does (blanks, sign, digits up to the first other
// character, 0 without digits), but into 64 bits: strtoll's result.
std::int64_t read_integer(const char* text);

// strtod(text, nullptr): the nearest double to the number that the text begins
// with. Plain decimals of up to 15 significant digits and a decimal exponent
// within 22 (the texts that SQLite makes of its REALs) are read directly, with
// one correctly rounded multiplication or division, which gives strtod's
// result exactly; anything else goes to strtod itself.
double read_double(const char* text);

// True for the text of a plain integer, which SQLite's numeric affinities store
// as that integer: 0, or an optional minus sign and 1 to 18 digits without a
// leading zero, and nothing else.
bool plain_integer(const char* text, std::int64_t& value);

// True for the text of a whole number that read_integer reads in full: an
// optional sign and digits, nothing else, within 64 bits.
bool whole_number_text(const char* text);

// True, with integer its value, for a double that is a whole number within
// 64 bits. SQLite writes such REALs from 1e15 on with an exponent ("1.0e+15"),
// whose leading digits are not the number.
bool whole_integer(double value, std::int64_t& integer);

// True when the double is the one nearest to a decimal of at most 15
// significant digits (with a power of ten that a double holds exactly), so
// that its 15-digit text, the form in which SQLite hands out REALs as text,
// reads back as the same double. False also where it cannot tell quickly: the
// caller then reads the text itself. No text is made: this is the pass over
// the source's check for every REAL, which must stay cheap.
bool fifteen_digits_exact(double value);

// How SQLite's numeric affinities read a TEXT: not as a number; as an
// integer (digits only, within 64 bits); or as a REAL (a decimal point, an
// exponent, or an integer beyond 64 bits). Blanks around the number, a sign
// and ".5" or "5." are numbers; hex, "Inf", a NUL inside and "1e" are not.
enum class number_text_kind { none, integer, real };

// The kind of the bytes of a TEXT value (not NUL-terminated), judged without
// SQLite: its own reading needs a connection that a copied value lacks.
number_text_kind read_number_kind(const char* text, std::size_t bytes);

#endif
