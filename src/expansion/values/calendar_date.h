#ifndef QUORVANE_EXPANSION_VALUES_CALENDAR_DATE_H
#define QUORVANE_EXPANSION_VALUES_CALENDAR_DATE_H

#include <cstddef>
#include <cstdint>

// Calendar days as positions: a day is its number of days after 1970-01-01
// (negative before), as R counts a Date, in the proleptic Gregorian calendar
// with a year 0 (1 BC) and negative years before it.

struct civil_date {
    std::int64_t year;
    int month;
    int day;
};

// Division rounded down, for days before 1970 and their periods.
std::int64_t floor_div(std::int64_t a, std::int64_t b);

// A day from its year, month (1-12) and day of the month, and back.
std::int64_t days_from_civil(std::int64_t year, int month, int day);
civil_date civil_from_days(std::int64_t day);

// Room for the longest text that write_iso_date writes, its NUL included.
constexpr std::size_t iso_date_size = 20;

// Reads an ISO 8601 calendar date 'YYYY-MM-DD' that names a day of the
// calendar: a year of four digits, or of five to nine without a leading zero,
// with a minus sign before the years before 0; two-digit month and day; and
// nothing else. False for any other text, 2023-02-29 and 2024-13-01 among them.
bool read_iso_date(const char* text, std::int64_t& day);

// Writes the day's text as read_iso_date reads it (the year of four digits at
// least) and a NUL into buffer, which has iso_date_size bytes; returns its
// length. For the days of years within nine digits.
std::size_t write_iso_date(std::int64_t day, char* buffer);

#endif
