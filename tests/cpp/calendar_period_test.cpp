// Periods of days against the C library's calendar (gmtime_r), and the
// largest remainder's shares.
#include "expansion/values/calendar_period.h"
#include "expansion/values/largest_remainder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace {

std::tm civil_of(std::int64_t day) {
    const std::time_t seconds = static_cast<std::time_t>(day) * 86400;
    std::tm civil{};
    gmtime_r(&seconds, &civil);
    return civil;
}

// The first day of day's period, stepping back a day at a time until the
// library's calendar says the period begins.
std::int64_t library_start(period_unit unit, std::int64_t day) {
    for (;; --day) {
        const std::tm civil = civil_of(day);
        const bool starts = unit == period_unit::day ||
                            (unit == period_unit::week && civil.tm_wday == 1) ||
                            (unit == period_unit::month && civil.tm_mday == 1) ||
                            (unit == period_unit::quarter && civil.tm_mday == 1 &&
                             civil.tm_mon % 3 == 0) ||
                            (unit == period_unit::year && civil.tm_yday == 0);
        if (starts) return day;
    }
}

}  // namespace

TEST(CalendarPeriod, StartsWhereTheLibraryCalendarStartsEachPeriod) {
    const period_unit units[] = {period_unit::day, period_unit::week, period_unit::month,
                                 period_unit::quarter, period_unit::year};
    // Years 0 and before, leap days and the years around 1970, in steps that
    // meet every weekday and day of the month.
    for (const period_unit unit : units) {
        for (std::int64_t day = -800000; day <= 80000; day += 37) {
            const std::int64_t period = period_of(unit, day);
            const std::int64_t start = period_start(unit, period);
            ASSERT_EQ(start, library_start(unit, day)) << static_cast<int>(unit) << " " << day;
            ASSERT_EQ(period_of(unit, start), period);
            ASSERT_EQ(period_of(unit, start - 1), period - 1);
        }
    }
}

TEST(CalendarPeriod, CountsTheDaysOfARangeInEachPeriod) {
    // 2024-01-15 (19737) to 2024-03-10 (19792): 17, 29 and 10 days.
    const std::int64_t first = 19737;
    const std::int64_t last = 19792;
    const std::int64_t january = period_of(period_unit::month, first);
    EXPECT_EQ(period_days(period_unit::month, january, first, last), 17);
    EXPECT_EQ(period_days(period_unit::month, january + 1, first, last), 29);
    EXPECT_EQ(period_days(period_unit::month, january + 2, first, last), 10);
    EXPECT_EQ(period_days(period_unit::day, first, first, last), 1);
}

TEST(LargestRemainder, GivesTheUnitsLeftToTheLargestRemaindersEarlierOnATie) {
    struct share_case {
        long double total;
        std::vector<part_group> groups;
        std::vector<long double> floors;
        std::vector<long double> extras;
    };
    const share_case cases[] = {
        // 100.00 over three days: the first gets the cent left.
        {10000, {{10000.0L / 3, 3}}, {3333}, {1}},
        // Remainders .714, .571 (three pieces), .573: the first piece, then the
        // last, then the earliest of the three.
        {1000, {{300.714L, 1}, {132.571L, 3}, {301.573L, 1}}, {300, 132, 301}, {1, 1, 1}},
        // Negative amounts round down too and take the units back up.
        {-5, {{-5.0L / 3, 3}}, {-2}, {1}},
        {0, {{0, 4}}, {0}, {0}},
    };
    for (share_case c : cases) {
        share_out(c.total, c.groups);
        long double sum = 0;
        for (std::size_t i = 0; i < c.groups.size(); ++i) {
            EXPECT_EQ(c.groups[i].floor, c.floors[i]) << i;
            EXPECT_EQ(c.groups[i].extra, c.extras[i]) << i;
            sum += c.groups[i].floor * c.groups[i].count + c.groups[i].extra;
        }
        EXPECT_EQ(sum, c.total);
    }
}
