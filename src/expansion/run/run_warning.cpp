#include "expansion/run/run_warning.h"

run_findings gather_findings(const expand_job& job, const source_survey_counts& survey) {
    run_findings findings;
    findings.attempted_rows = job.row_count;
    findings.failed_inserts = job.failed_count;
    // Counted by the method, which skipped them.
    findings.null_bound_rows = job.null_bound_rows;
    findings.fractional_bound_rows = survey.fractional_bound_rows;
    findings.first_fractional_id = survey.first_fractional_id;
    findings.first_fractional_text = survey.first_fractional_text;
    for (const copy_column_survey& column : survey.copy_columns) {
        if (column.rounded_values > 0) {
            findings.rounded_copy_values.emplace_back(column.name, column.rounded_values);
        }
    }
    return findings;
}

std::string run_warning(const run_findings& findings) {
    std::vector<std::string> parts;
    if (findings.failed_inserts > 0) {
        parts.push_back(std::to_string(findings.failed_inserts) + " of " +
                        std::to_string(findings.attempted_rows) +
                        " attempted rows were not inserted");
    }
    if (findings.null_bound_rows > 0) {
        parts.push_back(std::to_string(findings.null_bound_rows) +
                        " source rows with a NULL range bound were skipped");
    }
    if (findings.fractional_bound_rows > 0) {
        parts.push_back(std::to_string(findings.fractional_bound_rows) +
                        " source rows have range bounds that are not whole numbers (first: "
                        "source row " + findings.first_fractional_id + ", '" +
                        findings.first_fractional_text +
                        "'); they were read by their leading digits");
    }
    for (const auto& column : findings.rounded_copy_values) {
        parts.push_back(std::to_string(column.second) + " values of copy column '" + column.first +
                        "' have more than 15 significant digits and were stored rounded to 15");
    }
    if (parts.empty()) return "";
    std::string warning = "[expand_table] " + parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) warning += "; " + parts[i];
    warning += ".";
    if (!findings.rounded_copy_values.empty()) {
        warning += " Or use method = \"bulk\", which copies them exactly.";
    }
    return warning;
}
