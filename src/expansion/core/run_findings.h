#ifndef QUORVANE_EXPANSION_CORE_RUN_FINDINGS_H
#define QUORVANE_EXPANSION_CORE_RUN_FINDINGS_H

#include "expansion/core/expansion_error.h"

#include <cstdint>
#include <string>
#include <vector>

// What the rows method's text read changes in one copy column.
struct copy_column_findings {
    std::string name;
    std::uint64_t blob_values = 0;
    // REAL values whose text (15 significant digits) gives back another double.
    std::uint64_t rounded_values = 0;
    // REAL infinities, whose text is 'Inf' or '-Inf'.
    std::uint64_t infinite_values = 0;
    // TEXT values with a NUL character, at which their text ends.
    std::uint64_t nul_values = 0;
};

// The REAL values of one expansion column whose text gives back another double.
struct expansion_column_findings {
    std::string name;
    std::uint64_t rounded_values = 0;
};

// What a run learns on the way, whichever way reads and writes: the read of
// the source that comes first counts the ranges, the writes count their
// failures, and the run makes its one warning of it at the end.
struct run_findings {
    // Source rows skipped for a NULL range bound.
    std::uint64_t null_bound_rows = 0;
    // Rows whose last position comes before their first: they give no rows.
    std::uint64_t inverted_range_rows = 0;
    // Rows of one position that their open end leaves without any, and rows
    // wholly outside the window: they give no rows, and are no warning.
    std::uint64_t empty_range_rows = 0;
    std::uint64_t outside_window_rows = 0;
    // Rows whose bounds are not whole numbers, and the first of them: its id
    // as messages show it, the row as they name it and the text of its first
    // such bound.
    std::uint64_t fractional_bound_rows = 0;
    std::string first_fractional_id;
    std::string first_fractional_row;
    std::string first_fractional_text;
    // Filled by the rows method's pass only, in the order of the columns.
    std::vector<copy_column_findings> copy_columns;
    std::vector<expansion_column_findings> expansion_columns;
    // Positions whose insert failed, and those whose insert SQLite reports as
    // no change: a trigger's RAISE(IGNORE) dropped them.
    std::uint64_t failed_inserts = 0;
    std::uint64_t ignored_rows = 0;
    // The first lines that the log shows of failed inserts and skipped rows,
    // for a warning that stands in for the log.
    std::vector<std::string> reports;
    // A source value that the R function's reading refuses, as the R error
    // that ends the run, with its kind; empty while there is none.
    std::string refusal;
    failure_kind refusal_kind = failure_kind::source;
};

#endif
