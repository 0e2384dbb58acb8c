#include "expansion/values/number_text.h"

#include "expansion/values/text_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {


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

// Powers of ten that a double holds exactly.
const double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int max_exact_power = 22;

// [-+]digits[.digits][(e|E)[-+]digits] and nothing after it, with at most 15
// significant digits: their integer is below 2^53 and so exact in a double.
// False for anything else.
bool read_short_decimal(const char* p, double& value) {
    const bool negative = *p == '-';
    if (negative || *p == '+') ++p;
    std::int64_t mantissa = 0;
    int significant = 0;
    int scale = 0;
    bool any_digit = false;
    for (; is_digit(*p); ++p) {
        any_digit = true;
        if (mantissa == 0 && *p == '0') continue;
        if (++significant > 15) return false;
        mantissa = mantissa * 10 + (*p - '0');
    }
    if (*p == '.') {
        for (++p; is_digit(*p); ++p) {
            any_digit = true;
            --scale;
            if (mantissa == 0 && *p == '0') continue;
            if (++significant > 15) return false;
            mantissa = mantissa * 10 + (*p - '0');
        }
    }
    if (!any_digit) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool negative_exponent = *p == '-';
        if (negative_exponent || *p == '+') ++p;
        int exponent = 0;
        int digits = 0;
        for (; is_digit(*p); ++p) {
            if (++digits > 4) return false;
            exponent = exponent * 10 + (*p - '0');
        }
        if (digits == 0) return false;
        scale += negative_exponent ? -exponent : exponent;
    }
    if (*p != '\0') return false;
    double result = static_cast<double>(mantissa);
    if (mantissa != 0) {
        if (scale > max_exact_power || scale < -max_exact_power) return false;
        result = scale >= 0 ? result * exact_powers_of_ten[scale]
                            : result / exact_powers_of_ten[-scale];
    }
    value = negative ? -result : result;
    return true;
}

}  // namespace

double read_double(const char* text) {
    double value;
    if (read_short_decimal(text, value)) return value;
    return std::strtod(text, nullptr);
}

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

bool whole_integer(double value, std::int64_t& integer) {
    // 2^63 is a double; every double below it in magnitude that is whole fits.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return false;
    // The cast truncates in one instruction; std::trunc is a library call.
    integer = static_cast<std::int64_t>(value);
    return static_cast<double>(integer) == value;
}

// The 15-digit mantissa m and the scale s with magnitude = m * 10^s: scaled by
// one correctly rounded operation, its error is far below half a unit of m
// (m < 10^15 < 2^50), so the nearest integer is the mantissa of the 15-digit
// text. Back by one more correctly rounded operation of exact operands, which
// is what strtod makes of that text.
bool fifteen_digits_exact(double value) {
    const double magnitude = std::fabs(value);
    // Whole numbers below 10^15, the usual amounts, are their own text.
    if (magnitude < 1e15 &&
        static_cast<double>(static_cast<std::int64_t>(magnitude)) == magnitude) {
        return true;
    }
    if (!std::isfinite(magnitude)) return false;
    // floor(log10(magnitude)) or one less: the binary exponent times log10(2)
    // (78913 / 2^18) in integers, at a tenth of the cost of log10 itself.
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binary_exponent = static_cast<int>(bits >> 52) - 1023;
    int scale = (binary_exponent * 78913 >> 18) - 14;
    auto scaled = [&magnitude](int s) {
        return s < 0 ? magnitude * exact_powers_of_ten[-s] : magnitude / exact_powers_of_ten[s];
    };
    if (scale < -max_exact_power + 1 || scale > max_exact_power - 1) return false;
    double mantissa = scaled(scale);
    if (mantissa < 1e14) mantissa = scaled(--scale);
    if (mantissa >= 1e15) mantissa = scaled(++scale);
    // The nearest integer; the check below can hold only where the mantissa
    // lies within a quarter of one.
    mantissa = static_cast<double>(static_cast<std::int64_t>(mantissa + 0.5));
    const double back = scale < 0 ? mantissa / exact_powers_of_ten[-scale]
                                  : mantissa * exact_powers_of_ten[scale];
    return back == magnitude;
}

number_text_kind read_number_kind(const char* text, std::size_t bytes) {
    const char* p = text;
    const char* const end = text + bytes;
    while (p < end && is_blank(*p)) ++p;
    if (p < end && (*p == '-' || *p == '+')) ++p;
    const char* const digits = p;
    while (p < end && is_digit(*p)) ++p;
    std::size_t mantissa_digits = static_cast<std::size_t>(p - digits);
    bool real = false;
    if (p < end && *p == '.') {
        real = true;
        const char* const fraction = ++p;
        while (p < end && is_digit(*p)) ++p;
        mantissa_digits += static_cast<std::size_t>(p - fraction);
    }
    if (mantissa_digits == 0) return number_text_kind::none;
    if (p < end && (*p == 'e' || *p == 'E')) {
        real = true;
        ++p;
        if (p < end && (*p == '-' || *p == '+')) ++p;
        const char* const exponent = p;
        while (p < end && is_digit(*p)) ++p;
        if (p == exponent) return number_text_kind::none;
    }
    while (p < end && is_blank(*p)) ++p;
    if (p != end) return number_text_kind::none;
    if (real) return number_text_kind::real;
    // Digits beyond 64 bits are stored as the nearest REAL.
    const std::string number(text, bytes);
    char* stop = nullptr;
    errno = 0;
    std::strtoll(number.c_str(), &stop, 10);
    return errno == ERANGE ? number_text_kind::real : number_text_kind::integer;
}
