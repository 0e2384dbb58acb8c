/*
 * Reads the layout of small databases through read_source_layout, which returns the names of
 * tables and views together with the columns and declared types of one source. A source that does
 * not exist gives empty columns, while a file that cannot be opened or a view that cannot be
 * resolved throws an expansion_error naming it.
 */
#include "expansion/core/expansion_error.h"
#include "expansion/entry/source_layout.h"

#include "test_db.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using strings = std::vector<std::string>;

TEST(ReadSourceLayout, ListsTablesAndViewsAndTheSourceColumnsWithTheirDeclaredTypes) {
    test_db db(
        "CREATE TABLE b_src (id INTEGER PRIMARY KEY AUTOINCREMENT, first INT, note, "
        "price DECIMAL(10, 2));"
        "CREATE VIEW A_view AS SELECT id, first || '' AS label FROM b_src;"
        "CREATE INDEX c_index ON b_src (first);");
    // The table was created as b_src; the name is matched without regard to case.
    const source_layout table = read_source_layout(db.path(), "B_SRC");
    // sqlite_sequence, made by AUTOINCREMENT, is SQLite's own; an index is no source.
    EXPECT_EQ(table.tables, (strings{"A_view", "b_src"}));
    EXPECT_EQ(table.columns, (strings{"id", "first", "note", "price"}));
    EXPECT_EQ(table.types, (strings{"INTEGER", "INT", "", "DECIMAL(10, 2)"}));

    const source_layout view = read_source_layout(db.path(), "A_view");
    EXPECT_EQ(view.columns, (strings{"id", "label"}));
    // The label is computed by an expression, so it has no declared type, while id keeps the type
    // of its table column.
    EXPECT_EQ(view.types, (strings{"INTEGER", ""}));

    const source_layout missing = read_source_layout(db.path(), "nosuch");
    EXPECT_EQ(missing.tables, table.tables);
    EXPECT_TRUE(missing.columns.empty());
}

TEST(ReadSourceLayout, NeverCreatesAFileAndNamesWhatItCouldNotRead) {
    // SQLite keeps the view when its table is dropped, and the error appears only when the view's
    // columns are read.
    test_db db("CREATE TABLE t (id); CREATE VIEW broken AS SELECT * FROM t;"
               "DROP TABLE t;");
    const std::string missing = db.dir() + "/missing.sqlite";
    try {
        read_source_layout(missing, "t");
        FAIL() << "a missing file was read";
    } catch (const expansion_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "[expand_table] Could not open SQLite database '" + missing +
                      "' (unable to open database file).");
    }
    // SQLite creates a missing file when asked to open it for writing, so the failed read must not
    // have left one behind.
    EXPECT_FALSE(std::filesystem::exists(missing));

    try {
        read_source_layout(db.path(), "broken");
        FAIL() << "a broken view had columns";
    } catch (const expansion_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "[expand_table] Could not read the columns of source table 'broken' (no such "
                  "table: main.t)");
    }
}
