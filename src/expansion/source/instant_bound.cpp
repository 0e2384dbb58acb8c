/*
 * Recognises column types that hold instants and words the refusal of such a bound, with the SQL
 * that would cut it to a day.
 */
#include "expansion/source/instant_bound.h"

#include "expansion/values/declared_type.h"
#include "expansion/values/shown_value.h"

#include <cctype>

bool is_instant_type(const std::string& declared) {
    std::string type = declared_type(declared);
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // TIMESTAMP and DATETIME match anywhere in the type, but TIME only as the whole of it, so a
    // type such as RUNTIME stays a plain one.
    return type.find("TIMESTAMP") != std::string::npos ||
           type.find("DATETIME") != std::string::npos || type == "TIME";
}

std::string instant_refusal(const std::string& row_name, sqlite3_value* bound,
                            const std::string& name) {
    // SQLite's date() reads a bare number as a Julian day, so a number needs the 'unixepoch'
    // modifier to count as seconds since 1970.
    const bool number = sqlite3_value_type(bound) != SQLITE_TEXT;
    const std::string utc = number ? "date(" + name + ", 'unixepoch')" : "date(" + name + ")";
    const std::string local = number ? "date(" + name + ", 'unixepoch', 'localtime')"
                                     : "date(" + name + ", 'localtime')";
    return "the range bound " + shown_value(bound) + " in column '" + name + "' of " + row_name +
           " is an instant (a date and a time), not a day; which day it falls on "
           "depends on the time zone, so nothing was changed. Expand a view that cuts it to "
           "days in the zone you mean: " + utc + " for UTC, or " + local +
           " for this computer's zone.";
}
