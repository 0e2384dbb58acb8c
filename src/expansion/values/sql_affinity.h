#ifndef QUORVANE_EXPANSION_VALUES_SQL_AFFINITY_H
#define QUORVANE_EXPANSION_VALUES_SQL_AFFINITY_H

#include <string>

enum class affinity { blob, text, numeric, integer, real };

// The affinity that SQLite gives a column of this declared type.
affinity column_affinity(const std::string& declared_type);

// True when SQLite gives a column of this type text (its declared type, then
// constraints) INTEGER, REAL or NUMERIC affinity, so that it stores the text
// of a plain integer as that integer (no declared type gives BLOB affinity,
// which keeps the text).
bool converts_integer_text(const std::string& type_text);

#endif
