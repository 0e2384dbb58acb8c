#ifndef QUORVANE_EXPANSION_SOURCE_INSTANT_BOUND_H
#define QUORVANE_EXPANSION_SOURCE_INSTANT_BOUND_H

#include <sqlite3.h>

#include <string>

// Instants as range bounds: a number under a column declared TIMESTAMP,
// DATETIME or TIME (RSQLite's types for POSIXct and hms), or a date-time
// text. Which day an instant falls on depends on a time zone, so the reader
// refuses them with a view that cuts them to days in a zone of the user's
// choosing, instead of expanding them by the second.

// Whether a column's declared type holds instants.
bool is_instant_type(const std::string& declared);

// Whether a text begins with an ISO date and a time ('2024-01-05 10:00',
// '2024-01-05T10:00:00Z').
bool is_date_time_text(const char* text);

// The refusal of such a bound of source row row_id in column name.
std::string instant_refusal(const std::string& row_id, sqlite3_value* bound,
                            const std::string& name);

#endif
