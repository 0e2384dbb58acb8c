#ifndef QUORVANE_EXPANSION_VALUES_DATE_TEXT_FAULT_H
#define QUORVANE_EXPANSION_VALUES_DATE_TEXT_FAULT_H

// Why a text that read_iso_date refuses is no date, so that a refusal can
// give the hint that fits it.
enum class date_text_fault {
    // A date followed by a time ('2024-01-05 10:00', '2024-01-05T10:00:00Z'):
    // an instant, whose day depends on the time zone.
    date_time,
    // The form YYYY-MM-DD with a year of more than nine digits.
    year_beyond,
    // The form YYYY-MM-DD naming no day of the calendar ('2023-02-29').
    no_such_day,
    // Anything else ('2024-1-5', '01/02/2024', ' 2024-01-05').
    other
};

// The years that ISO date texts may have.
constexpr const char* iso_year_range = "-999999999 to 999999999";

date_text_fault find_date_text_fault(const char* text);

#endif
