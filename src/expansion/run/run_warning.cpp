/*
 * Builds the text of the run's single warning from the counts gathered while it ran. Each finding
 * with a count above zero becomes one part in a vector, in a fixed order: rows, the old output
 * table, then columns. The parts are then joined into one sentence, followed by at most one hint
 * about the bulk method and, on request, the log's first reports. Nothing here changes the
 * findings or raises the warning; the caller gets a string.
 */
#include "expansion/run/run_warning.h"

#include "expansion/values/shown_value.h"

namespace {

// One part per column: "<n> values of <kind> column '<name>' <what>".
template <class Column>
void add_column_parts(std::vector<std::string>& parts, const std::vector<Column>& columns,
                      std::uint64_t Column::*count, const char* kind, const char* what) {
    // The member pointer says which count to read, so one template serves both copy and expansion
    // columns. Columns with a zero count add no part; a count of 3 in copy column 'x' gives "3
    // values of copy column 'x' ...".
    for (const Column& column : columns) {
        if (column.*count == 0) continue;
        parts.push_back(std::to_string(column.*count) + " values of " + kind + " column '" +
                        column.name + "' " + what);
    }
}

template <class Column>
bool any_of(const std::vector<Column>& columns, std::uint64_t Column::*count) {
    // One column above zero is enough; no columns at all give false.
    for (const Column& column : columns) {
        if (column.*count > 0) return true;
    }
    return false;
}

// "a", "a and b", "a, b and c".
std::string listing(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes in front of each item but the first, and the last item gets " and ".
        // With three items, i = 1 adds ", " and i = 2 adds " and "; a single item gets neither.
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

void add_old_output_parts(std::vector<std::string>& parts, const old_output_dependents& old) {
    // The entries of dropped go into the text as they stand, while the table names below are put
    // in quotes here. The verb and the noun follow the number of entries.
    if (!old.dropped.empty()) {
        parts.push_back("the old output table's " + listing(old.dropped) +
                        (old.dropped.size() == 1 ? " was" : " were") + " dropped with it");
    }
    if (!old.referring_tables.empty()) {
        std::vector<std::string> tables;
        for (const std::string& name : old.referring_tables) tables.push_back("'" + name + "'");
        parts.push_back("foreign keys of " +
                        std::string(tables.size() == 1 ? "table " : "tables ") + listing(tables) +
                        " referred to the old output table and now refer to the new one");
    }
}

}  // namespace

std::string run_warning(const run_findings& findings, std::int64_t attempted_rows,
                        const old_output_dependents& old_output, bool with_reports) {
    std::vector<std::string> parts;
    // Failed and ignored rows are both told against attempted_rows, so 2 failures in 10 attempts
    // read "2 of 10 attempted rows were not inserted".
    if (findings.failed_inserts > 0) {
        parts.push_back(std::to_string(findings.failed_inserts) + " of " +
                        std::to_string(attempted_rows) +
                        " attempted rows were not inserted");
    }
    if (findings.ignored_rows > 0) {
        parts.push_back(std::to_string(findings.ignored_rows) + " of " +
                        std::to_string(attempted_rows) +
                        " attempted rows were not written: a trigger of the output table "
                        "ignored them");
    }
    if (findings.null_bound_rows > 0) {
        parts.push_back(std::to_string(findings.null_bound_rows) +
                        " source rows with a NULL range bound were skipped");
    }
    if (findings.inverted_range_rows > 0) {
        parts.push_back(std::to_string(findings.inverted_range_rows) +
                        " source rows have a last position before their first and were skipped");
    }
    // Only the first such row is shown as an example, while the count covers them all. shown_text
    // keeps a long source text from swelling the warning.
    if (findings.fractional_bound_rows > 0) {
        parts.push_back(std::to_string(findings.fractional_bound_rows) +
                        " source rows have range bounds that are not whole numbers (first: "
                        "source row " + shown_text(findings.first_fractional_id.c_str()) + ", '" +
                        shown_text(findings.first_fractional_text.c_str()) +
                        "'); they were read by their leading digits");
    }
    add_old_output_parts(parts, old_output);
    const auto& copies = findings.copy_columns;
    const auto& expansions = findings.expansion_columns;
    // These calls name the same counts that any_of tests below for the hint. A new kind of changed
    // copy value needs a line in both places, or the warning will tell of it without the hint.
    add_column_parts(parts, copies, &copy_column_findings::rounded_values, "copy",
                     "have more than 15 significant digits and were stored rounded to 15");
    add_column_parts(parts, copies, &copy_column_findings::infinite_values, "copy",
                     "are infinite and were stored as the text 'Inf' or '-Inf'");
    add_column_parts(parts, copies, &copy_column_findings::nul_values, "copy",
                     "hold a NUL character and were stored cut at it");
    add_column_parts(parts, expansions, &expansion_column_findings::rounded_values, "expansion",
                     "have more than 15 significant digits and were read rounded to 15");
    // Leaves before parts[0] is read, which needs at least one part. Reports alone therefore
    // produce no warning, even when with_reports is set.
    if (parts.empty()) return "";
    std::string warning = "[expand_table] " + parts[0];
    // Starts at 1 because the first part already follows the prefix: two parts A and B give
    // "[expand_table] A; B."
    for (std::size_t i = 1; i < parts.size(); ++i) warning += "; " + parts[i];
    warning += ".";
    // Copy columns go first and only one hint is added, so a run with rounded values in both copy
    // and expansion columns gets the copy wording.
    const bool copies_changed = any_of(copies, &copy_column_findings::rounded_values) ||
                                any_of(copies, &copy_column_findings::infinite_values) ||
                                any_of(copies, &copy_column_findings::nul_values);
    if (copies_changed) {
        warning += " Or use method = \"bulk\", which copies them exactly.";
    } else if (any_of(expansions, &expansion_column_findings::rounded_values)) {
        warning += " Or use method = \"bulk\", which reads them exactly.";
    }
    if (!with_reports) return warning;
    // The heading appears only when there are reports; each of them then takes an indented line of
    // its own.
    if (!findings.reports.empty()) warning += "\nFirst reports:";
    for (const std::string& report : findings.reports) warning += "\n  " + report;
    return warning;
}
