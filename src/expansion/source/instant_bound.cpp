#include "expansion/source/instant_bound.h"

#include "expansion/values/calendar_date.h"
#include "expansion/values/declared_type.h"
#include "expansion/values/shown_value.h"

#include <cctype>
#include <cstring>

bool is_instant_type(const std::string& declared) {
    std::string type = declared_type(declared);
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return type.find("TIMESTAMP") != std::string::npos ||
           type.find("DATETIME") != std::string::npos || type == "TIME";
}

bool is_date_time_text(const char* text) {
    if (text == nullptr) return false;
    const char* separator = std::strpbrk(text, " T");
    if (separator == nullptr || separator == text) return false;
    const std::string date(text, separator);
    std::int64_t day = 0;
    return read_iso_date(date.c_str(), day) &&
           std::isdigit(static_cast<unsigned char>(separator[1]));
}

std::string instant_refusal(const std::string& row_id, sqlite3_value* bound,
                            const std::string& name) {
    const bool number = sqlite3_value_type(bound) != SQLITE_TEXT;
    const std::string utc = number ? "date(" + name + ", 'unixepoch')" : "date(" + name + ")";
    const std::string local = number ? "date(" + name + ", 'unixepoch', 'localtime')"
                                     : "date(" + name + ", 'localtime')";
    return "source row " + row_id + ": the range bound " + shown_value(bound) + " in column '" +
           name + "' is an instant (a date and a time), not a day; which day it falls on "
           "depends on the time zone, so nothing was changed. Expand a view that cuts it to "
           "days in the zone you mean: " + utc + " for UTC, or " + local +
           " for this computer's zone.";
}
