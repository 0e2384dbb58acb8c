/*
 * Holds the number helpers to outside references: read_double to strtod, fifteen_digits_exact to
 * the text that SQLite makes of a double, and read_number_kind to SQLite's numeric affinity.
 * whole_integer is checked against a table of cases around the edges of 64 bits. The tests that
 * ask SQLite open an in-memory database and prepare one SELECT ?1, which hands back the bound
 * value and must be reset before the next bind. Random inputs come from fixed seeds, so a failure
 * can be repeated with the same standard library.
 */
#include "expansion/values/number_text.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <vector>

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
    // Compares bytes because == would take -0.0 for 0.0 and would find a NaN unequal to itself.
    EXPECT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0)
        << text << ": " << actual << " instead of " << expected;
}

}  // namespace

TEST(ReadDouble, GivesStrtodsResultForEveryKindOfText) {
    // Includes texts that strtod reads only in part (12 from "12abc", 1 from "1e"), one that
    // overflows to infinity ("1e99999"), and 9007199254740993, which lies halfway between two
    // doubles.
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
        // Odd rounds print 15 significant digits, even ones six decimals, where tiny values
        // collapse to 0.000000 or -0.000000. Magnitudes reach at most 1e30, so the text fits the
        // buffer.
        std::snprintf(text, sizeof text, i % 2 ? "%.15g" : "%.6f", value);
        expect_as_strtod(text);
    }
}

namespace {

// SQLite's own text of a REAL, the one that sqlite3_exec hands out.
std::string sqlite_text(sqlite3_stmt* select, double value) {
    sqlite3_bind_double(select, 1, value);
    EXPECT_EQ(sqlite3_step(select), SQLITE_ROW);
    // Copied before the reset, which ends the life of the pointer that sqlite3_column_text
    // returned.
    const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    sqlite3_reset(select);
    return text;
}

}  // namespace

TEST(FifteenDigitsExact, AgreesWithSqlitesTextAndAnswersForEveryShortDecimal) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ?1", -1, &select, nullptr), SQLITE_OK);
    std::vector<double> values = {0.0, -0.0, 1.0, -7.0, 0.1, 0.1 + 0.2, 12345.67, 1e15, 1e15 + 1,
                                  999999999999999.0, 9999999999999998.0, 1e-7, 1e21, 1e22, 1e23,
                                  1e300 / 7, DBL_MAX, -DBL_MAX, DBL_MIN, 5e-324, 2.0 / 3};
    std::mt19937_64 random(11);
    std::uniform_int_distribution<std::int64_t> digits(1, 999999999999999);
    std::uniform_int_distribution<int> scale(-22, 6);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 100000; ++i) {
        // Decimals of up to 15 digits, as amounts are, and their neighbours.
        const double decimal = scale(random) < 0
                                   ? static_cast<double>(digits(random)) / std::pow(10.0, -scale(random))
                                   : static_cast<double>(digits(random) % 100000000) / 100;
        values.push_back(decimal);
        // The neighbour usually shares the decimal's 15-digit text, which then reads back as the
        // decimal and not as the neighbour: a case to be refused.
        values.push_back(std::nextafter(decimal, 0.0));
        const std::uint64_t pattern = bits(random);
        double any;
        std::memcpy(&any, &pattern, sizeof any);
        // Arbitrary bits can also form an infinity or a NaN, and a NaN would never compare equal
        // after reading back.
        if (std::isfinite(any)) values.push_back(any);
    }
    std::uint64_t answered = 0;
    std::uint64_t exact = 0;
    for (const double value : values) {
        const bool reads_back = std::strtod(sqlite_text(select, value).c_str(), nullptr) == value;
        exact += reads_back;
        // A yes must be right at every magnitude. A no is checked only within the range below;
        // outside it the function may decline a value whose text does read back.
        if (fifteen_digits_exact(value)) {
            ++answered;
            EXPECT_TRUE(reads_back) << sqlite_text(select, value);
        } else if (std::fabs(value) > 1e-6 && std::fabs(value) < 1e20) {
            // Within these magnitudes it answers for every short decimal itself.
            EXPECT_FALSE(reads_back) << sqlite_text(select, value);
        }
    }
    // The decimals, about a third of the values.
    EXPECT_GT(answered, values.size() / 4);
    EXPECT_GT(exact, answered / 2);
    sqlite3_finalize(select);
    sqlite3_close(db);
}

TEST(WholeInteger, TakesWholeDoublesWithin64Bits) {
    // The range is lopsided: -2^63 fits in 64 bits, while 2^63 is one past the largest integer.
    // The literal 9007199254740993.0 has no double of its own and becomes 9007199254740992, so it
    // is whole.
    const std::vector<std::pair<double, bool>> cases = {
        {0.0, true},   {-0.0, true}, {5.0, true},  {1e15, true},   {-9223372036854775808.0, true},
        {9223372036854775808.0, false}, {3.5, false}, {1e20, false}, {-1e19, false},
        {INFINITY, false}, {NAN, false}, {9007199254740993.0, true}};
    for (const auto& c : cases) {
        // No accepted case equals -1, so a result left unwritten fails the comparison below.
        std::int64_t integer = -1;
        EXPECT_EQ(whole_integer(c.first, integer), c.second) << c.first;
        if (c.second) {
            EXPECT_EQ(static_cast<double>(integer), c.first);
        }
    }
}

// Whether SQLite's numeric affinity takes a text as a number, and as which,
// asked of a statement's own value (a copied value has no connection).
TEST(ReadNumberKind, JudgesTextsAsSqlitesNumericAffinityDoes) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ?1", -1, &select, nullptr), SQLITE_OK);
    const std::string texts[] = {
        "0", "-0", "12", " 12 ", "\t12\n", "+7", "-7", "00012", "1.5", ".5", "5.", "-.5", "1e1",
        "1E+1", "2.5e-3", "1e", "1e+", "e1", ".", "-", "+", "", " ", "abc", "12abc", "1 2", "0x10",
        "Inf", "-Inf", "NaN", "1e999", "9223372036854775807", "-9223372036854775808",
        "9223372036854775808", "-9223372036854775809", "123456789012345678901234567890",
        std::string("12\0", 3), std::string("1\0" "2", 3), "1,5", "1_000", "\v3\f", "1..2", "1.2.3"};
    for (const std::string& text : texts) {
        // The explicit length carries the embedded NUL of a text such as "12\0" into SQLite.
        // SQLITE_STATIC makes no copy, which works because texts outlives the statement.
        sqlite3_bind_text(select, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
        const int type = sqlite3_value_numeric_type(sqlite3_column_value(select, 0));
        // A value that the affinity refuses keeps its text type and maps to none: "12" is integer,
        // "9223372036854775808", one past the largest 64-bit integer, is real, and "12abc" is
        // none.
        const number_text_kind expected = type == SQLITE_INTEGER ? number_text_kind::integer
                                          : type == SQLITE_FLOAT ? number_text_kind::real
                                                                 : number_text_kind::none;
        EXPECT_EQ(read_number_kind(text.data(), text.size()), expected) << "'" << text << "'";
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}
