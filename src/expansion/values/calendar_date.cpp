/*
 * Converts between day numbers and civil dates in integer arithmetic alone, and reads and writes
 * ISO date texts on top of that. Reading checks the form first, then the month and day against the
 * calendar, and only then calls days_from_civil, which checks nothing itself. Writing goes the
 * other way, through civil_from_days. Both conversions round down with floor_div, so days before
 * the epoch and negative years need no branch of their own.
 */
#include "expansion/values/calendar_date.h"

#include "expansion/values/text_chars.h"

namespace {

// Days from and to a civil date by whole eras of 400 years (146,097 days),
// with the year starting on 1 March, so that a leap day ends it: no table of
// month lengths and no library call per day.
constexpr std::int64_t days_per_era = 146097;
// From 0000-03-01, the start of era 0, to 1970-01-01.
constexpr std::int64_t epoch_shift = 719468;

}  // namespace

// Plain division rounds towards zero, so a negative a is first moved down by b - 1: floor_div(-1,
// 400) is -400 / 400 = -1, not 0. This needs b > 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return (a >= 0 ? a : a - b + 1) / b; }

std::int64_t days_from_civil(std::int64_t year, int month, int day) {
    // January and February belong to the year that began the March before.
    year -= month <= 2;
    const std::int64_t era = floor_div(year, 400);
    const std::int64_t year_of_era = year - era * 400;
    // Five months from March have 153 days, which gives the days before a month: April, 1 after
    // March, has (153 + 2) / 5 = 31.
    const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * days_per_era + day_of_era - epoch_shift;
}

civil_date civil_from_days(std::int64_t day) {
    const std::int64_t shifted = day + epoch_shift;
    const std::int64_t era = floor_div(shifted, days_per_era);
    const std::int64_t day_of_era = shifted - era * days_per_era;
    // The corrections take out the leap days before dividing by 365. The last one matters on the
    // era's final day: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 -
                                                   year_of_era / 100);
    const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
    civil_date date;
    date.day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
    date.month = static_cast<int>(month_from_march < 10 ? month_from_march + 3
                                                        : month_from_march - 9);
    date.year = year_of_era + era * 400 + (date.month <= 2);
    return date;
}

namespace {

bool is_leap_year(std::int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_month(std::int64_t year, int month) {
    // The month indexes the table, so callers check that it is 1 to 12 first.
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : lengths[month - 1];
}

// Exactly count digits at p, as a number.
bool read_fixed_digits(const char*& p, int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i, ++p) {
        // A NUL is no digit, so a short text ends the loop before anything after it is read.
        if (!is_digit(*p)) return false;
        value = value * 10 + (*p - '0');
    }
    return true;
}

char* write_digits(char* out, std::int64_t value, int width) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = count; i < width; ++i) *out++ = '0';
    while (count > 0) *out++ = digits[--count];
    return out;
}

}  // namespace

bool read_iso_date(const char* text, std::int64_t& day) {
    const char* p = text;
    const bool before_zero = *p == '-';
    if (before_zero) ++p;
    const char* const year_start = p;
    std::int64_t year = 0;
    while (is_digit(*p)) {
        year = year * 10 + (*p - '0');
        // The tenth digit refuses the text, which also keeps the year far from overflowing.
        if (++p - year_start > 9) return false;
    }
    const std::ptrdiff_t year_digits = p - year_start;
    if (year_digits < 4 || (year_digits > 4 && *year_start == '0')) return false;
    // Year 0 has no sign, so '-0000' is refused.
    if (before_zero && year == 0) return false;
    int month;
    int day_of_month;
    // Each test runs only if the one before it passed, so nothing after the NUL is read.
    if (*p++ != '-' || !read_fixed_digits(p, 2, month) || *p++ != '-' ||
        !read_fixed_digits(p, 2, day_of_month) || *p != '\0') {
        return false;
    }
    // The sign comes before the day check, as leap years depend on it: -1 is none, -4 is one.
    if (before_zero) year = -year;
    if (month < 1 || month > 12 || day_of_month < 1 ||
        day_of_month > days_in_month(year, month)) {
        return false;
    }
    day = days_from_civil(year, month, day_of_month);
    return true;
}

std::size_t write_iso_date(std::int64_t day, char* buffer) {
    const civil_date date = civil_from_days(day);
    char* out = buffer;
    if (date.year < 0) *out++ = '-';
    // write_digits takes no negative value, so the sign is already out: year -5 becomes '-0005'.
    out = write_digits(out, date.year < 0 ? -date.year : date.year, 4);
    *out++ = '-';
    out = write_digits(out, date.month, 2);
    *out++ = '-';
    out = write_digits(out, date.day, 2);
    *out = '\0';
    return static_cast<std::size_t>(out - buffer);
}
