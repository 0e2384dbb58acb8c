#include "expansion/number_text.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Up to 18 digits cannot overflow; more, or none, give false.
bool read_digits(const char*& p, std::int64_t& value) {
    value = 0;
    int digits = 0;
    for (; is_digit(*p); ++p) {
        if (++digits > 18) return false;
        value = value * 10 + (*p - '0');
    }
    return digits > 0;
}

}  // namespace

// The text of a stored integer, the usual case, is read here directly; anything
// else (blanks, a plus sign, no digits, more than 18 digits) by strtoll itself.
std::int64_t read_integer(const char* text) {
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::int64_t value;
    if (!read_digits(p, value)) return std::strtoll(text, nullptr, 10);
    return negative ? -value : value;
}

bool plain_integer(const char* text, std::int64_t& value) {
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (*p == '0') {
        value = 0;
        return !negative && p[1] == '\0';
    }
    std::int64_t digits;
    if (!read_digits(p, digits) || *p != '\0') return false;
    value = negative ? -digits : digits;
    return true;
}

bool whole_number_text(const char* text) {
    const char* p = text;
    if (*p == '-' || *p == '+') ++p;
    if (!is_digit(*p)) return false;
    char* end = nullptr;
    errno = 0;
    std::strtoll(text, &end, 10);
    return *end == '\0' && errno != ERANGE;
}
