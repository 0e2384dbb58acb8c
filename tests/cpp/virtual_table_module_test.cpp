/*
 * Checks two lookups with tables of cases: one takes the module name out of a CREATE VIRTUAL TABLE
 * text, the other tells whether a suffix names a shadow table of a module. Neither test opens a
 * database. The first returns names in lower case, the form in which the second receives them
 * here.
 */
#include "expansion/run/virtual_table_module.h"

#include <gtest/gtest.h>

TEST(VirtualTableModule, ReadsTheModuleFromTheSchemaTextAlone) {
    // Several names would mislead a plain search for USING: in "x""USING y" the doubled quote
    // keeps the name open, so the module is csv, not y.
    const std::pair<std::string, std::string> cases[] = {
        {"CREATE VIRTUAL TABLE notes USING fts5(body)", "fts5"},
        {"create virtual table \"using\" using FTS4 (a, b)", "fts4"},
        {"CREATE VIRTUAL TABLE IF NOT EXISTS [my notes] USING \"fts3\"", "fts3"},
        {"CREATE VIRTUAL TABLE main.boxes USING rtree_i32(id, x0, x1)", "rtree_i32"},
        {"CREATE VIRTUAL TABLE 'a''b' USING `geopoly`", "geopoly"},
        {"CREATE\n-- a comment\nVIRTUAL /* another */ TABLE t\tUSING\nRtree(id, a, b)", "rtree"},
        {"CREATE VIRTUAL TABLE \"x\"\"USING y\" USING csv(filename='a.csv')", "csv"},
        {"CREATE TABLE notes (body)", ""},
        {"CREATE VIRTUAL TABLE notes", ""},
        {"CREATE VIRTUAL TABLE IF EXISTS t USING fts5(a)", ""},
        {"CREATE VIRTUAL TABLE /* unclosed", ""},
        {"", ""},
    };
    for (const auto& [sql, module] : cases) EXPECT_EQ(virtual_table_module(sql), module) << sql;
}

TEST(VirtualTableModule, KnowsTheShadowTablesOfSQLitesOwnModules) {
    // Suffixes carry no underscore and match in any letter case, as IDX and Parent show. The
    // answer depends on the pair: segdir is yes for fts4 but no for fts5.
    const std::tuple<std::string, std::string, shadow_table> cases[] = {
        {"fts5", "data", shadow_table::yes},
        {"fts5", "IDX", shadow_table::yes},
        {"fts5", "config", shadow_table::yes},
        {"fts5", "segdir", shadow_table::no},
        {"fts5", "backup", shadow_table::no},
        {"fts4", "segdir", shadow_table::yes},
        {"fts3", "stat", shadow_table::yes},
        {"fts4", "data", shadow_table::no},
        {"rtree", "node", shadow_table::yes},
        {"rtree_i32", "Parent", shadow_table::yes},
        {"geopoly", "rowid", shadow_table::yes},
        {"rtree", "content", shadow_table::no},
        {"csv", "data", shadow_table::unknown_module},
        {"", "data", shadow_table::unknown_module},
    };
    for (const auto& [module, suffix, shadow] : cases) {
        EXPECT_EQ(documented_shadow(module, suffix), shadow) << module << "_" << suffix;
    }
}
