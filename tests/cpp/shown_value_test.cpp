/*
 * Checks that shown_text returns a text of up to 200 characters unchanged and shortens a longer
 * one to 200 characters plus dots, counting UTF-8 characters and not bytes.
 */
#include "expansion/values/shown_value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

}  // namespace

TEST(ShownValue, KeepsUpTo200CharactersAndCutsLongerTextsAtACharacterWithDots) {
    const std::string euro = "\xE2\x82\xAC";
    const std::string emoji = "\xF0\x9F\x98\x80";
    struct row {
        std::string text;
        std::string shown;
    };
    // The emoji cases sit on the limit: 199 letters and one emoji are 200 characters in 203 bytes
    // and stay whole, while one more letter makes 201, so the cut falls right behind the emoji and
    // not inside it.
    const row rows[] = {
        {"", ""},
        {"42", "42"},
        {repeated("a", 200), repeated("a", 200)},
        {repeated("a", 201), repeated("a", 200) + "..."},
        {repeated("a", 1000000), repeated("a", 200) + "..."},
        // Characters, not bytes: 200 three-byte euro signs are 600 bytes and stay whole.
        {repeated(euro, 200), repeated(euro, 200)},
        {repeated(euro, 201), repeated(euro, 200) + "..."},
        {repeated("a", 199) + emoji + "b", repeated("a", 199) + emoji + "..."},
        {repeated("a", 199) + emoji, repeated("a", 199) + emoji},
    };
    for (const row& r : rows) {
        EXPECT_EQ(shown_text(r.text.c_str()), r.shown) << r.text.size() << " bytes";
    }
}
