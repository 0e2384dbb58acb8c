#ifndef QUORVANE_SQL_TYPE_NAME_H
#define QUORVANE_SQL_TYPE_NAME_H

#include <string>

// True for an empty text and for an SQL type name such as VARCHAR(20),
// DECIMAL(10, 2) or UNSIGNED BIG INT.
bool is_sql_type_name(const std::string& text);

#endif
