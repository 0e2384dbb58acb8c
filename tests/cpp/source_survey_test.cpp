// The pass over the source: what it counts in small files, what it refuses for
// the rows method, and the warning that the run makes of it.
#include "expansion/core/expansion_error.h"
#include "expansion/run/run_warning.h"
#include "expansion/core/source_query.h"
#include "expansion/run/source_survey.h"

#include "test_db.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

using sqlite::sqlite_con;

namespace {

// A source table src(id, b, e, c, d) with the given rows, surveyed with c and
// d as copy columns on a connection of its own.
struct surveyed_source {
    // The connection takes its path from db and writes to log, so both are declared before it.
    test_db db;
    std::ostringstream log;
    sqlite_con con{db.path(), log, 0};

    // The caller's rows are pasted into one INSERT, so they must be a comma-separated list of
    // value tuples in the order id, b, e, c, d.
    explicit surveyed_source(const std::string& rows)
        : db("CREATE TABLE src (id INTEGER, b, e, c, d REAL);"
             "INSERT INTO src VALUES " + rows + ";") {
        EXPECT_TRUE(con.open());
    }

    source_survey_counts survey() { return survey_source(con, params("rows")); }

    // Any name other than "rows" selects the bulk method. Tests change the returned parameters
    // before surveying when they need other columns.
    run_params params(const std::string& method) {
        run_params p;
        p.source_table = "src";
        p.begin_col = "b";
        p.end_col = "e";
        p.copy_cols = {"c", "d"};
        p.method = method == "rows" ? method_kind::rows : method_kind::bulk;
        return p;
    }
};

TEST(SourceSurvey, CountsPositionsAsTheRowCallbackReadsTheBounds) {
    surveyed_source source(
        "(1, 1, 3, 'a', 1), (2, '4', '4', 'b', 1), (3, 5, 2, 'c', 1), (4, NULL, 9, 'd', 1),"
        "(5, -2, 1, 'e', 1), (6, '2024-01-05', '2024-02-01', 'f', 1), (7, 2.0, 3.5, 'g', 1),"
        "(8, 9223372036854775806, 9223372036854775807, 'h', 1)");
    const source_survey_counts counts = source.survey();
    // 3 + 1 + 0 + 0 (NULL) + 4 + 1 (2024 to 2024) + 2 + 2
    EXPECT_EQ(counts.positions, 13);
    EXPECT_EQ(counts.source_rows, 8u);
    EXPECT_EQ(counts.null_bound_rows, 1u);
    // Rows 6 and 7 are the two: dates are read by their leading digits, and 3.5 is read as 3, so
    // row 7 covers positions 2 and 3. The bound 2.0 is whole, and the text '4' is too.
    EXPECT_EQ(counts.findings.fractional_bound_rows, 2u);
    EXPECT_EQ(counts.findings.first_fractional_id, "6");
    EXPECT_EQ(counts.findings.first_fractional_row, "source row 6");
    EXPECT_EQ(counts.findings.first_fractional_text, "2024-01-05");
}

TEST(SourceSurvey, CountsBlobValuesAndRealsWhoseTextRoundsThem) {
    surveyed_source source(
        "(1, 1, 1, x'00ff10', 0.1), (2, 1, 1, 1.5, -17.155373032169749),"
        "(3, 1, 1, x'', 1e300), (4, 1, 1, 0.30000000000000004, 2.5)");
    const source_survey_counts counts = source.survey();
    ASSERT_EQ(counts.findings.copy_columns.size(), 2u);
    EXPECT_EQ(counts.findings.copy_columns[0].name, "c");
    // The empty BLOB of row 3 counts as well as the three-byte one.
    EXPECT_EQ(counts.findings.copy_columns[0].blob_values, 2u);
    // 0.30000000000000004 becomes 0.3 at 15 significant digits, so it is counted; 1.5 survives
    // unchanged.
    EXPECT_EQ(counts.findings.copy_columns[0].rounded_values, 1u);
    EXPECT_EQ(counts.findings.copy_columns[1].blob_values, 0u);
    EXPECT_EQ(counts.findings.copy_columns[1].rounded_values, 1u);
}

TEST(SourceSurvey, CountsInfinitiesNulTextsInvertedRangesAndRoundedExpansionValues) {
    surveyed_source source(
        "(1, 1, 1, 9e999, 0.1), (2, 5, 4, 'a' || char(0) || 'b', 1e300 / 7),"
        "(3, 1e15, 1000000000000002.0, -9e999, 1.7976931348623157e308), (4, 3, -3, 'ab', 2.5),"
        "(5, 1, 1, 1.7976931348623157e308, 0.1 + 0.2)");
    // Column d moves from the copies to the expansion values, so each list of findings holds one
    // column.
    run_params params = source.params("rows");
    params.copy_cols = {"c"};
    params.exp_cols = {"d"};
    const source_survey_counts counts = survey_source(source.con, params);
    // 1 + 3 (from 1e15 on, read as the number) + 1
    EXPECT_EQ(counts.positions, 5);
    // Rows 2 and 4 run from 5 to 4 and from 3 to -3; they add no positions.
    EXPECT_EQ(counts.findings.inverted_range_rows, 2u);
    EXPECT_EQ(counts.findings.fractional_bound_rows, 0u);
    ASSERT_EQ(counts.findings.copy_columns.size(), 1u);
    // 9e999 and -9e999 exceed the range of a double, so SQLite stores them as infinities.
    EXPECT_EQ(counts.findings.copy_columns[0].infinite_values, 2u);
    EXPECT_EQ(counts.findings.copy_columns[0].nul_values, 1u);
    // The largest double's text overflows: the rows method reads its value.
    EXPECT_EQ(counts.findings.copy_columns[0].rounded_values, 0u);
    ASSERT_EQ(counts.findings.expansion_columns.size(), 1u);
    EXPECT_EQ(counts.findings.expansion_columns[0].name, "d");
    // The two are 1e300 / 7 and 0.1 + 0.2. The first is in row 2, whose range is inverted, so
    // values are counted even where the row yields no positions.
    EXPECT_EQ(counts.findings.expansion_columns[0].rounded_values, 2u);

    // The bulk method copies values as they are, so the copy findings vanish, while the inverted
    // ranges belong to the source and are still counted.
    const source_survey_counts exact = survey_source(source.con, source.params("bulk"));
    EXPECT_EQ(exact.findings.inverted_range_rows, 2u);
    EXPECT_EQ(exact.findings.copy_columns[0].infinite_values + exact.findings.copy_columns[0].nul_values, 0u);
}

TEST(SourceSurvey, RefusesBlobCopiesForTheRowsMethodOnly) {
    surveyed_source source("(1, 1, 2, x'00ff10', -17.155373032169749)");
    try {
        // Unlike survey_source, which only counts BLOB copies, this call throws for them.
        survey_before_write(source.con, source.params("rows"));
        FAIL() << "no error for a BLOB copy value";
    } catch (const expansion_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "copy column 'c' holds BLOB values, which the expansion cannot copy; select "
                  "hex(c) in a view to copy them as text. Or use method = \"bulk\", which copies "
                  "them exactly.");
    }
    const source_survey_counts exact = survey_source(source.con, source.params("bulk"));
    EXPECT_EQ(exact.findings.copy_columns[0].blob_values, 0u);
    EXPECT_EQ(exact.findings.copy_columns[1].rounded_values, 0u);
    EXPECT_EQ(exact.positions, 2);
}

TEST(SourceSurvey, AFailedQueryThrowsWithSqlitesMessageAsTheMethodsReadWould) {
    surveyed_source source("(1, 1, 2, 'a', 1), (2, 1, 2, 'b', 1)");
    // Negating the smallest integer overflows in abs(), but only for id 2. The query therefore
    // prepares, returns its first row and fails in the middle of reading.
    source.db.exec("CREATE VIEW failing AS SELECT id, b, e, c, CASE WHEN id = 2 THEN "
                   "abs(-9223372036854775807 - 1) ELSE 1 END AS d FROM src;");
    // The source, an expansion column, and SQLite's message.
    const std::vector<std::vector<std::string>> cases = {
        {"src", "missing", "no such column: missing"}, {"failing", "d", "integer overflow"}};
    for (const auto& c : cases) {
        // The log is shared by the cases, and the expectation compares its whole text.
        source.log.str("");
        run_params params = source.params("rows");
        params.source_table = c[0];
        params.exp_cols = {c[1]};
        try {
            survey_source(source.con, params);
            ADD_FAILURE() << "no error for " << c[1];
        } catch (const expansion_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "[expand_table] Source query error: " + c[2] + "; nothing was changed.");
        }
        EXPECT_EQ(source.log.str(), "[sqlite_con] exec_callback ERROR: " + c[2] + "\n" +
                                        source_query(params) + "\n");
    }
}

TEST(RunWarning, JoinsEveryFindingInOneSentence) {
    run_findings findings;
    // No findings must give no text at all, not a bare prefix.
    EXPECT_EQ(run_warning(findings, 0, {}, false), "");
    findings.failed_inserts = 3;
    findings.null_bound_rows = 2;
    findings.fractional_bound_rows = 4;
    findings.first_fractional_id = "6";
    findings.first_fractional_row = "source row 6";
    findings.first_fractional_text = "2024-01-05";
    // The numbers after the name count, in order, BLOB, rounded, infinite and NUL-holding values,
    // so this is 94 rounded values.
    findings.copy_columns = {{"age", 0, 94}};
    EXPECT_EQ(run_warning(findings, 10, {}, false),
              "[expand_table] 3 of 10 attempted rows were not inserted; 2 source rows with a NULL "
              "range bound were skipped; 4 source rows have range bounds that are not whole "
              "numbers (first: source row 6, '2024-01-05'); they were read by their leading "
              "digits; 94 values of copy column 'age' have more than 15 significant digits and "
              "were stored rounded to 15. Or use method = \"bulk\", which copies them exactly.");
    // These findings are added to the earlier ones. The inverted ranges must still appear between
    // the NULL and the fractional bounds, because the sentence has a fixed order that does not
    // depend on when a finding was set.
    findings.inverted_range_rows = 5;
    findings.copy_columns.push_back({"r", 0, 0, 2});
    findings.copy_columns.push_back({"t", 0, 0, 0, 1});
    findings.expansion_columns = {{"amt", 7}};
    EXPECT_EQ(run_warning(findings, 10, {}, false),
              "[expand_table] 3 of 10 attempted rows were not inserted; 2 source rows with a NULL "
              "range bound were skipped; 5 source rows have a last position before their first "
              "and were skipped; 4 source rows have range bounds that are not whole numbers "
              "(first: source row 6, '2024-01-05'); they were read by their leading digits; 94 "
              "values of copy column 'age' have more than 15 significant digits and were stored "
              "rounded to 15; 2 values of copy column 'r' are infinite and were stored as the "
              "text 'Inf' or '-Inf'; 1 values of copy column 't' hold a NUL character and were "
              "stored cut at it; 7 values of expansion column 'amt' have more than 15 significant "
              "digits and were read rounded to 15. Or use method = \"bulk\", which copies them "
              "exactly.");
}

}  // namespace

TEST(RunWarning, NamesWhatTheReplaceOfTheOldOutputDroppedOrRedirected) {
    // Each pair starts with the objects dropped along with the old table, then the tables whose
    // foreign keys referred to it. One, two and three names check the singular and plural wording
    // and the joining with commas and "and".
    const std::vector<std::pair<old_output_dependents, std::string>> cases = {
        {{{"index 'i'"}, {}}, "the old output table's index 'i' was dropped with it"},
        {{{"index 'i'", "trigger 't'"}, {"c"}},
         "the old output table's index 'i' and trigger 't' were dropped with it; foreign keys of "
         "table 'c' referred to the old output table and now refer to the new one"},
        {{{}, {"a", "b", "c"}},
         "foreign keys of tables 'a', 'b' and 'c' referred to the old output table and now refer "
         "to the new one"}};
    for (const auto& c : cases) {
        // The findings are left empty, so the sentence consists only of what happened to the old
        // output table's dependents.
        EXPECT_EQ(run_warning(run_findings{}, 0, c.first, false),
                  "[expand_table] " + c.second + ".");
    }
}
