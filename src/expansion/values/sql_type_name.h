#ifndef QUORVANE_EXPANSION_VALUES_SQL_TYPE_NAME_H
#define QUORVANE_EXPANSION_VALUES_SQL_TYPE_NAME_H

#include <string>

// True for an empty text and for an SQL type name such as VARCHAR(20),
// DECIMAL(10, 2) or UNSIGNED BIG INT.
bool is_sql_type_name(const std::string& text);

// A type that a source declares, which SQLite took as it stands, as a type
// text for the output table's CREATE TABLE: blanks (spaces, tabs, line ends)
// folded to one space between words; where that is still no type name as
// is_sql_type_name reads it ("utf-8 text", "DATE/TIME", "FLOAT(1e3)"), the
// name of its affinity (TEXT, NUMERIC, REAL, INTEGER or BLOB), so that the
// output column stores values as the source column does.
std::string writable_type_name(const std::string& declared_type);

#endif
