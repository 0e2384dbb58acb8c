#include "expansion/values/number_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

// The same bits as strtod, -0.0 included.
void expect_as_strtod(const char* text) {
    const double expected = std::strtod(text, nullptr);
    const double actual = read_double(text);
    EXPECT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0)
        << text << ": " << actual << " instead of " << expected;
}

}  // namespace

TEST(ReadDouble, GivesStrtodsResultForEveryKindOfText) {
    for (const char* text :
         {"0", "-0", "-0.0", "+1.5", "1.0", "12345.67", "0.1", ".5", "5.", "-0.25", "1.0e+20",
          "1e22", "1e23", "123456789012345e-22", "1234567890123456", "0.000000000000000000000001",
          "1.5e-300", "1e", "1e+", "12abc", "abc", "", " 7", "Inf", "-Inf", "nan", "0x10",
          "1e99999", "00000000000000000000012.5", "9007199254740993", "1.7976931348623157e308"}) {
        expect_as_strtod(text);
    }
}

// The texts that SQLite makes of its REALs: 15 significant digits.
TEST(ReadDouble, GivesStrtodsResultForFifteenDigitTextsOfRandomDoubles) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    char text[64];
    for (int i = 0; i < 100000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        std::snprintf(text, sizeof text, i % 2 ? "%.15g" : "%.6f", value);
        expect_as_strtod(text);
    }
}
