/*
 * Walks a refused text through the date form again, without the calendar check, to tell which
 * fault it has.
 */
#include "expansion/values/date_text_fault.h"

#include "expansion/values/calendar_date.h"
#include "expansion/values/text_chars.h"

#include <cstdint>
#include <string>

namespace {

bool two_digits(const char*& p) {
    if (!is_digit(p[0]) || !is_digit(p[1])) return false;
    p += 2;
    return true;
}

}  // namespace

date_text_fault find_date_text_fault(const char* text) {
    const char* p = text;
    if (*p == '-') ++p;
    const char* const year_start = p;
    while (is_digit(*p)) ++p;
    const std::ptrdiff_t year_digits = p - year_start;
    if (year_digits < 4 || (year_digits > 4 && *year_start == '0')) return date_text_fault::other;
    if (*p++ != '-' || !two_digits(p) || *p++ != '-' || !two_digits(p)) {
        return date_text_fault::other;
    }
    if ((*p == ' ' || *p == 'T') && is_digit(p[1])) {
        std::int64_t day;
        // read_iso_date accepts nothing after the day, so it gets a copy that ends before the
        // separator.
        return read_iso_date(std::string(text, p).c_str(), day) ? date_text_fault::date_time
                                                                : date_text_fault::other;
    }
    if (*p != '\0') return date_text_fault::other;
    // The form is right here, so the calendar must have refused it. This holds only for texts that
    // read_iso_date has already refused.
    return year_digits > 9 ? date_text_fault::year_beyond : date_text_fault::no_such_day;
}
