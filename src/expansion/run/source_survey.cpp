#include "expansion/run/source_survey.h"

#include "expansion/core/expansion_error.h"
#include "expansion/core/lock_wait_policy.h"
#include "expansion/core/source_query.h"
#include "expansion/expansion.h"
#include "expansion/methods/source_read_end.h"
#include "expansion/run/run_completion.h"
#include "expansion/source/source_row_reader.h"
#include "expansion/values/number_text.h"
#include "expansion/values/range_span.h"
#include "expansion/values/shown_value.h"
#include "sqlite/statement_handle.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Whether a REAL comes back as another double from its 15-digit text, the
// form in which the rows method reads it, as read reads that text. A text that
// overflows is read with the typed value instead, and an infinity's text is
// infinity again.
template <class Read>
bool text_rounds(sqlite3_value* cell, double value, const Read& read) {
    const double back = read(value_text(cell));
    return back != value && !std::isinf(back);
}

double read_as_strtod(const char* text) { return std::strtod(text, nullptr); }

// SQLite's own reading of a number text, which the insert of a copy value
// makes: not always strtod's nearest double (0.000868785479106009).
class sqlite_number_reading {
public:
    explicit sqlite_number_reading(sqlite3* db) {
        int result = SQLITE_OK;
        stmt_ = sqlite::prepare_statement(db, "SELECT CAST(?1 AS REAL);", result);
        if (result != SQLITE_OK) throw expansion_error(sqlite3_errmsg(db));
    }

    double operator()(const char* text) const {
        sqlite3_bind_text(stmt_.get(), 1, text, -1, SQLITE_STATIC);
        const double value = sqlite3_step(stmt_.get()) == SQLITE_ROW
                                 ? sqlite3_column_double(stmt_.get(), 0)
                                 : read_as_strtod(text);
        sqlite3_reset(stmt_.get());
        return value;
    }

private:
    sqlite::statement_handle stmt_;
};

// The copy value's findings: what the text that the rows method reads of it
// does not carry.
void survey_copy_value(sqlite3_value* cell, copy_column_findings& counts,
                       const sqlite_number_reading& reading) {
    switch (sqlite3_value_type(cell)) {
    case SQLITE_BLOB:
        ++counts.blob_values;
        break;
    case SQLITE_FLOAT: {
        const double value = sqlite3_value_double(cell);
        if (std::isinf(value)) {
            ++counts.infinite_values;
        } else if (text_rounds(cell, value, reading)) {
            ++counts.rounded_values;
        }
        break;
    }
    case SQLITE_TEXT: {
        // The pointer first, then the length: the call order SQLite asks for.
        const char* text = value_text(cell);
        const auto bytes = static_cast<std::size_t>(sqlite3_value_bytes(cell));
        if (text != nullptr && std::memchr(text, '\0', bytes) != nullptr) ++counts.nul_values;
        break;
    }
    default:
        break;
    }
}

void survey_expansion_value(sqlite3_value* cell, expansion_column_findings& counts) {
    if (sqlite3_value_type(cell) != SQLITE_FLOAT) return;
    // The rows method reads expansion values itself, as strtod does, which
    // gives a 15-digit decimal's nearest double.
    const double value = sqlite3_value_double(cell);
    if (!fifteen_digits_exact(value) && text_rounds(cell, value, &read_as_strtod)) {
        ++counts.rounded_values;
    }
}

// One pass's reading of the source rows: the run's reader, with the typed
// row and the rows method's text findings beside it.
class survey_pass {
public:
    survey_pass(sqlite3* db, const run_params& params, source_survey_counts& counts)
        : text_read_(params.method == method_kind::rows),
          reading_(db),
          counts_(counts),
          reader_(params, counts.findings),
          exp_values_(params.exp_cols.size()) {}

    void survey_row(sqlite3_stmt* stmt) {
        ++counts_.source_rows;
        run_findings& findings = counts_.findings;
        // Each value is fetched once: every column call costs a full API entry.
        int column = 3;
        for (std::size_t i = 0; i < exp_values_.size(); ++i) {
            exp_values_[i] = sqlite3_column_value(
                stmt, column + static_cast<int>(findings.copy_columns.size() + i));
        }
        if (text_read_) {
            for (copy_column_findings& copy : findings.copy_columns) {
                survey_copy_value(sqlite3_column_value(stmt, column++), copy, reading_);
            }
            for (std::size_t i = 0; i < exp_values_.size(); ++i) {
                survey_expansion_value(exp_values_[i], findings.expansion_columns[i]);
            }
        }
        sqlite3_value* const id = sqlite3_column_value(stmt, 0);
        // The rows method reads ids as whole numbers.
        if (text_read_ && reader_.params().checked_values && !reader_.check_rows_id(id)) {
            refused();
        }
        sqlite3_value* const first = sqlite3_column_value(stmt, 1);
        sqlite3_value* const last = sqlite3_column_value(stmt, 2);
        if (skips_null_bound(reader_.params(), first, last)) {
            ++counts_.null_bound_rows;
            return;
        }
        if (!reader_.check_row(id, first, last, exp_values_.data(), exp_values_.size(), range_)) {
            refused();
        }
        if (range_.first <= range_.last) {
            counts_.positions += range_positions(range_.first, range_.last);
        }
    }

private:
    [[noreturn]] void refused() {
        throw expansion_error(counts_.findings.refusal, counts_.findings.refusal_kind);
    }

    const bool text_read_;
    const sqlite_number_reading reading_;
    source_survey_counts& counts_;
    source_row_reader reader_;
    std::vector<sqlite3_value*> exp_values_;
    // The present row's periods.
    source_row range_;
};

}  // namespace

source_survey_counts survey_source(sqlite::sqlite_con& con, const run_params& params) {
    source_survey_counts counts;
    for (const std::string& name : params.copy_cols) {
        counts.findings.copy_columns.push_back(copy_column_findings{name});
    }
    for (const std::string& name : params.exp_cols) {
        counts.findings.expansion_columns.push_back(expansion_column_findings{name});
    }
    // Before the source's statement, whose failure SQLite's message tells.
    survey_pass pass(con.db, params, counts);
    const std::string query = source_query(params);
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(con.db, query, result);
    std::uint32_t countdown = expand_job_interrupt_interval;
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = sqlite3_step(stmt.get());
        if (result == SQLITE_ROW) pass.survey_row(stmt.get());
        if (--countdown == 0) {
            countdown = expand_job_interrupt_interval;
            if (con.stop_requested()) throw run_interrupted();
        }
    }
    if (result != SQLITE_DONE) {
        check_lock_wait(con);
        // The expansion's own query failed: told as the method's read would
        // tell it, log line included, before anything has changed.
        const std::string message = sqlite3_errmsg(con.db);
        end_source_read(con, query, result, false, message);
        throw_source_failure(result, message);
    }
    return counts;
}

source_survey_counts survey_before_write(sqlite::sqlite_con& con, const run_params& params) {
    if (params.method != method_kind::rows) {
        source_survey_counts none;
        return none;
    }
    source_survey_counts counts = survey_source(con, params);
    for (const copy_column_findings& column : counts.findings.copy_columns) {
        if (column.blob_values > 0) {
            throw expansion_error("copy column '" + column.name +
                                      "' holds BLOB values, which the expansion cannot copy; "
                                      "select hex(" + column.name +
                                      ") in a view to copy them as text. Or use method = "
                                      "\"bulk\", which copies them exactly.",
                                  failure_kind::source);
        }
    }
    return counts;
}
