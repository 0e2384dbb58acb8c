// Days as ISO dates, against the C library's own calendar (gmtime_r, which
// counts proleptic Gregorian years, negative ones included).
#include "expansion/values/calendar_date.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

std::string library_text(std::int64_t day) {
    // The range tested goes far beyond what 32 bits of seconds hold (about 24,855 days), so this
    // needs a wider time_t.
    const std::time_t seconds = static_cast<std::time_t>(day) * 86400;
    std::tm civil{};
    gmtime_r(&seconds, &civil);
    const long long year = static_cast<long long>(civil.tm_year) + 1900;
    char text[40];
    // The sign is printed apart from the year because %04lld would count it in the width: year -44
    // would become -044 instead of -0044.
    std::snprintf(text, sizeof text, "%s%04lld-%02d-%02d", year < 0 ? "-" : "",
                  year < 0 ? -year : year, civil.tm_mon + 1, civil.tm_mday);
    return text;
}

// The ISO text of a day, with a check that the returned length leaves out the terminating NUL.
std::string written(std::int64_t day) {
    char buffer[iso_date_size];
    const std::size_t length = write_iso_date(day, buffer);
    EXPECT_EQ(length, std::string(buffer).size());
    return buffer;
}

}  // namespace

TEST(CalendarDate, WritesAndReadsEveryDayAsTheLibraryCalendarHasIt) {
    // From 2,000 years before year 0 to 8,000 after 9999, day by day.
    for (std::int64_t day = -1450000; day <= 5850000; ++day) {
        const std::string text = written(day);
        // ASSERT ends the test at the first wrong day; the loop covers 7,300,001 of them.
        ASSERT_EQ(text, library_text(day)) << day;
        std::int64_t read = 0;
        ASSERT_TRUE(read_iso_date(text.c_str(), read)) << text;
        ASSERT_EQ(read, day) << text;
    }
}

// Each case is checked in both directions. Year 0 exists and is a leap year: 0000-03-01 is day
// -719468, January and February before it have 31 + 29 days, so 0000-01-01 is -719528 and the day
// before, -0001-12-31, is -719529. Years above 9999 take more digits without a plus sign, up to
// nine.
TEST(CalendarDate, KnowsLeapDaysMonthEndsAndFarYears) {
    const struct {
        const char* text;
        std::int64_t day;
    } cases[] = {{"1970-01-01", 0},          {"1969-12-31", -1},        {"2000-02-29", 11016},
                 {"2024-02-29", 19782},      {"2024-03-01", 19783},     {"0000-03-01", -719468},
                 {"0000-02-29", -719469},    {"-0001-12-31", -719529},  {"-0044-01-01", -735599},
                 {"9999-12-31", 2932896},    {"10000-01-01", 2932897},  {"999999999-12-31", 365241780471},
                 {"-999999999-01-01", -365243219162}};
    for (const auto& c : cases) {
        std::int64_t day = 0;
        EXPECT_TRUE(read_iso_date(c.text, day)) << c.text;
        EXPECT_EQ(day, c.day) << c.text;
        EXPECT_EQ(written(c.day), c.text);
    }
}

// Near misses of the written form: missing zeros, other separators, spaces or a time around the
// date, days that the month lacks (1900 is divisible by 100 but not by 400, so it has no 29
// February), a plus sign, a negative year zero, a fifth year digit that is only a leading zero, a
// year of ten digits, and digits outside ASCII.
TEST(CalendarDate, RefusesEveryOtherText) {
    for (const char* text :
         {"", "2024", "2024-01", "2024-1-05", "2024-01-5", "2024-01-05 10:00", "2024-01-05T10:00",
          " 2024-01-05", "2024-01-05 ", "2024/01/05", "2023-02-29", "1900-02-29", "2024-02-30",
          "2024-04-31", "2024-13-01", "2024-00-10", "2024-01-00", "+2024-01-05", "-0000-01-01",
          "024-01-05", "02024-01-05", "1000000000-01-01", "abc", "0x10", "1,000", "20240105",
          "2024-01-05x", "２０２４-01-05"}) {
        std::int64_t day = 0;
        EXPECT_FALSE(read_iso_date(text, day)) << text;
    }
}
