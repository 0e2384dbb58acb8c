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

// The refusal of a bound that is an instant (a number under such a type, or
// a date-time text, date_text_fault::date_time) in column name of the row
// that row_name names (source_row_name).
std::string instant_refusal(const std::string& row_name, sqlite3_value* bound,
                            const std::string& name);

#endif
