// The hint of a refused date text: the fault that the text has.
#include "expansion/values/date_text_fault.h"

#include <gtest/gtest.h>

namespace {

struct fault_case {
    const char* text;
    date_text_fault fault;
};

TEST(DateTextFault, NamesWhatKeepsATextFromBeingADate) {
    const fault_case cases[] = {
        {"2024-01-05 10:00", date_text_fault::date_time},
        {"2024-01-05T10:00:00", date_text_fault::date_time},
        {"-0044-03-15 12:00", date_text_fault::date_time},
        // A time after a day that is none is no date-time.
        {"2023-02-29 10:00", date_text_fault::other},
        {"2024-01-05x", date_text_fault::other},
        {"1000000000-01-01", date_text_fault::year_beyond},
        {"-1000000000-01-01", date_text_fault::year_beyond},
        {"2023-02-29", date_text_fault::no_such_day},
        {"2024-13-01", date_text_fault::no_such_day},
        {"2024-00-10", date_text_fault::no_such_day},
        {"2024-1-5", date_text_fault::other},
        {"01/02/2024", date_text_fault::other},
        {" 2024-01-05", date_text_fault::other},
        {"02024-01-05", date_text_fault::other},
        {"24-01-05", date_text_fault::other},
        {"", date_text_fault::other},
    };
    for (const fault_case& c : cases) {
        EXPECT_EQ(find_date_text_fault(c.text), c.fault) << c.text;
    }
}

}  // namespace
