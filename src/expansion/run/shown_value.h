#ifndef QUORVANE_SHOWN_VALUE_H
#define QUORVANE_SHOWN_VALUE_H

#include <sqlite3.h>

#include <string>

// A source text in a message, cut after 200 characters with "...", so that a
// message stays short whatever the source holds.
std::string shown_text(const char* text);

// A source value in a message, as SQL writes it: 'text', x'hex' for a BLOB,
// a number as its text, NULL; cut as shown_text cuts.
std::string shown_value(sqlite3_value* value);

#endif
