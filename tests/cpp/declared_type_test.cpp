// The declared type of a copy column's type text, and the ON CONFLICT clauses
// that the run refuses.
#include "expansion/values/declared_type.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Constraint words count in either case but only as whole words: NOTE, NULLABLE and ASCII merely
// begin with NOT, NULL and AS and stay part of the type. Blanks before the constraint go with it,
// while a length in parentheses is kept, as in VARCHAR(20) NOT NULL.
TEST(DeclaredType, EndsAtTheFirstConstraintWord) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"INTEGER", "INTEGER"},
        {"UNSIGNED BIG INT", "UNSIGNED BIG INT"},
        {"DECIMAL(10, 2)", "DECIMAL(10, 2)"},
        {"NOT NULL", ""},
        {"UNIQUE", ""},
        {"COLLATE NOCASE", ""},
        {"DEFAULT 0", ""},
        {"BLOB REFERENCES point", "BLOB"},
        {"VARCHAR(20) NOT NULL", "VARCHAR(20)"},
        {"text  primary key", "text"},
        {"REAL CONSTRAINT positive CHECK (x > 0)", "REAL"},
        {"INT GENERATED ALWAYS AS (1)", "INT"},
        {"TEXT AS (x)", "TEXT"},
        {"NOTE", "NOTE"},
        {"NULLABLE INT", "NULLABLE INT"},
        {"ASCII TEXT", "ASCII TEXT"},
    };
    for (const auto& c : cases) EXPECT_EQ(declared_type(c.first), c.second) << c.first;
}

// Both words must stand apart and in this order, in either case. Which action follows makes no
// difference: REPLACE, IGNORE, ROLLBACK and FAIL are all found.
TEST(DeclaredType, FindsOnConflictClausesOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"TEXT UNIQUE ON CONFLICT REPLACE", true},
        {"TEXT UNIQUE ON CONFLICT IGNORE", true},
        {"INT NOT NULL on conflict rollback", true},
        {"INT PRIMARY KEY ON CONFLICT FAIL", true},
        {"TEXT UNIQUE", false},
        {"CONFLICT ON", false},
        {"ONCONFLICT", false},
        {"TEXT ON", false},
    };
    for (const auto& c : cases) EXPECT_EQ(has_on_conflict_clause(c.first), c.second) << c.first;
}
