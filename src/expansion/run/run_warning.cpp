#include "expansion/run/run_warning.h"

#include "expansion/values/shown_value.h"

namespace {

void add_counts(column_counts& counts, const std::string& name, std::uint64_t count) {
    if (count > 0) counts.emplace_back(name, count);
}

// One part per column: "<n> values of <kind> column '<name>' <what>".
void add_column_parts(std::vector<std::string>& parts, const column_counts& counts,
                      const char* kind, const char* what) {
    for (const auto& column : counts) {
        parts.push_back(std::to_string(column.second) + " values of " + kind + " column '" +
                        column.first + "' " + what);
    }
}

// "a", "a and b", "a, b and c".
std::string listing(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

void add_old_output_parts(std::vector<std::string>& parts, const old_output_dependents& old) {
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

run_findings gather_findings(const expand_job& job, const source_survey_counts& survey,
                             const old_output_dependents& old_output, bool with_reports) {
    run_findings findings;
    findings.old_output = old_output;
    findings.attempted_rows = job.row_count;
    findings.failed_inserts = job.failed_count;
    findings.ignored_rows = job.ignored_rows;
    // Counted by the method, which skipped them.
    findings.null_bound_rows = job.null_bound_rows;
    // Counted by the pass before the write, or by the method's own read where
    // the run made none.
    const range_findings& read = job.ranges;
    findings.inverted_range_rows = survey.inverted_range_rows + read.inverted_range_rows;
    findings.fractional_bound_rows = survey.fractional_bound_rows + read.fractional_bound_rows;
    const bool surveyed = survey.fractional_bound_rows > 0;
    findings.first_fractional_id = surveyed ? survey.first_fractional_id : read.first_fractional_id;
    findings.first_fractional_text =
        surveyed ? survey.first_fractional_text : read.first_fractional_text;
    for (const copy_column_survey& column : survey.copy_columns) {
        add_counts(findings.rounded_copy_values, column.name, column.rounded_values);
        add_counts(findings.infinite_copy_values, column.name, column.infinite_values);
        add_counts(findings.nul_copy_values, column.name, column.nul_values);
    }
    for (const expansion_column_survey& column : survey.expansion_columns) {
        add_counts(findings.rounded_expansion_values, column.name, column.rounded_values);
    }
    if (with_reports) findings.reports = job.reports;
    return findings;
}

std::string run_warning(const run_findings& findings) {
    std::vector<std::string> parts;
    if (findings.failed_inserts > 0) {
        parts.push_back(std::to_string(findings.failed_inserts) + " of " +
                        std::to_string(findings.attempted_rows) +
                        " attempted rows were not inserted");
    }
    if (findings.ignored_rows > 0) {
        parts.push_back(std::to_string(findings.ignored_rows) + " of " +
                        std::to_string(findings.attempted_rows) +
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
    if (findings.fractional_bound_rows > 0) {
        parts.push_back(std::to_string(findings.fractional_bound_rows) +
                        " source rows have range bounds that are not whole numbers (first: "
                        "source row " + shown_value(findings.first_fractional_id.c_str()) + ", '" +
                        shown_value(findings.first_fractional_text.c_str()) +
                        "'); they were read by their leading digits");
    }
    add_old_output_parts(parts, findings.old_output);
    add_column_parts(parts, findings.rounded_copy_values, "copy",
                     "have more than 15 significant digits and were stored rounded to 15");
    add_column_parts(parts, findings.infinite_copy_values, "copy",
                     "are infinite and were stored as the text 'Inf' or '-Inf'");
    add_column_parts(parts, findings.nul_copy_values, "copy",
                     "hold a NUL character and were stored cut at it");
    add_column_parts(parts, findings.rounded_expansion_values, "expansion",
                     "have more than 15 significant digits and were read rounded to 15");
    if (parts.empty()) return "";
    std::string warning = "[expand_table] " + parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) warning += "; " + parts[i];
    warning += ".";
    const bool copies_changed = !findings.rounded_copy_values.empty() ||
                                !findings.infinite_copy_values.empty() ||
                                !findings.nul_copy_values.empty();
    if (copies_changed) {
        warning += " Or use method = \"bulk\", which copies them exactly.";
    } else if (!findings.rounded_expansion_values.empty()) {
        warning += " Or use method = \"bulk\", which reads them exactly.";
    }
    if (!findings.reports.empty()) warning += "\nFirst reports:";
    for (const std::string& report : findings.reports) warning += "\n  " + report;
    return warning;
}
