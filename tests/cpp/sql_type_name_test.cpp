/*
 * Checks two helpers for text that goes into SQL statements, against tables of inputs and expected
 * answers: one accepts or refuses a column type, the other turns a name into a quoted identifier.
 */
#include "expansion/values/sql_type_name.h"
#include "sqlite/quote_identifier.h"

#include <gtest/gtest.h>

TEST(SqlTypeName, AcceptsTypeNamesAndRefusesAnythingThatCouldRewriteTheStatement) {
    // The text with a zero byte is given its length, 8 (INT, the byte, EGER); as a plain literal
    // it would stop at INT and test nothing new.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"INTEGER", true},
        {"VARCHAR(20)", true},
        {"DECIMAL(10, 2)", true},
        {"DECIMAL( 10 ,2 )", true},
        {"UNSIGNED BIG INT", true},
        {"DOUBLE PRECISION", true},
        {"NUMERIC(-1.5, +2)", true},
        {"my_type2", true},
        {"VARCHAR (20)", true},
        {"INTEGER) --", false},
        {"TEXT, evil BLOB", false},
        {"INT;", false},
        {"A  B", false},
        {" INT", false},
        {"INT ", false},
        {"VARCHAR(20", false},
        {"VARCHAR()", false},
        {"VARCHAR(20) x", false},
        {"DECIMAL(1, 2, 3)", false},
        {"DECIMAL(1.)", false},
        {"TEXT\nDROP", false},
        {"\"TEXT\"", false},
        {"T\xc3\xa9XT", false},
        {std::string("INT\0EGER", 8), false},
        {std::string(200000, 'A'), true},
        {std::string(200000, 'A') + ")", false},
    };
    for (const auto& [text, valid] : cases) {
        // Some texts have 200000 characters, so a failure prints no more than the first 40.
        EXPECT_EQ(is_sql_type_name(text), valid) << text.substr(0, 40);
    }
}

TEST(QuoteIdentifier, EnclosesInDoubleQuotesAndDoublesInnerOnes) {
    // An inner quote is doubled and two more enclose the name: a"b has 3 characters and comes back
    // with 6, as "a""b".
    const std::pair<std::string, std::string> cases[] = {
        {"out", "\"out\""},
        {"", "\"\""},
        {"my table", "\"my table\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"\"", "\"\"\"\"\"\""},
        {"50% 'x'; --", "\"50% 'x'; --\""},
    };
    for (const auto& [name, quoted] : cases) EXPECT_EQ(sqlite::quote_identifier(name), quoted);
}
