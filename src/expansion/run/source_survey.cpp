#include "expansion/run/source_survey.h"

#include "expansion/expansion.h"
#include "expansion/run/checked_values.h"
#include "expansion/run/expansion_error.h"
#include "expansion/values/number_text.h"
#include "expansion/run/source_query.h"
#include "expansion/methods/source_read_end.h"
#include "expansion/run/run_completion.h"
#include "expansion/run/lock_wait_policy.h"
#include "expansion/values/range_span.h"
#include "rconsole/rconsole.h"
#include "sqlite/statement_handle.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const char* column_text(sqlite3_stmt* stmt, int column) {
    return reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
}

const char* value_text(sqlite3_value* value) {
    return reinterpret_cast<const char*>(sqlite3_value_text(value));
}

// A range bound as the methods read it, and whether that reading is its whole
// value: integers and whole REALs as their number, anything else by the
// leading digits of its text. Each column is fetched once as a value: every
// column call into SQLite costs a full API entry, the value's accessors do not.
struct bound {
    std::int64_t value;
    bool whole;
    const char* text;
};

bound read_bound(sqlite3_value* cell, int type) {
    if (type == SQLITE_INTEGER) return {sqlite3_value_int64(cell), true, nullptr};
    std::int64_t value;
    // 5.0 is whole; 3.5 is not, nor is 1e20, beyond 64 bits.
    if (type == SQLITE_FLOAT && whole_integer(sqlite3_value_double(cell), value)) {
        return {value, true, nullptr};
    }
    const char* text = value_text(cell);
    return {read_integer(text), type != SQLITE_FLOAT && whole_number_text(text), text};
}

// Whether the rows method reads this REAL as another double: its 15-digit
// text, the form that it reads, read back. A text that overflows is read with
// the typed value instead, and an infinity's text is infinity again.
bool text_rounds(sqlite3_value* cell, double value) {
    if (fifteen_digits_exact(value)) return false;
    const double read = std::strtod(value_text(cell), nullptr);
    return read != value && !std::isinf(read);
}

// The copy value's findings: what the text that the rows method reads of it
// does not carry.
void survey_copy_value(sqlite3_value* cell, copy_column_survey& counts) {
    switch (sqlite3_value_type(cell)) {
    case SQLITE_BLOB:
        ++counts.blob_values;
        break;
    case SQLITE_FLOAT: {
        const double value = sqlite3_value_double(cell);
        if (std::isinf(value)) {
            ++counts.infinite_values;
        } else if (text_rounds(cell, value)) {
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

void survey_expansion_value(sqlite3_value* cell, expansion_column_survey& counts) {
    if (sqlite3_value_type(cell) != SQLITE_FLOAT) return;
    if (text_rounds(cell, sqlite3_value_double(cell))) ++counts.rounded_values;
}

// text_read: the values are read as the rows method reads them, as text, and
// surveyed for what their text does not carry.
void survey_row(sqlite3_stmt* stmt, bool text_read, source_survey_counts& counts,
                const run_params* checked) {
    ++counts.source_rows;
    int column = 3;
    // The first expansion value that the checked reading refuses, for a row
    // that expands; the bulk method's reader refuses them itself.
    int refused_column = 0;
    if (text_read) {
        for (copy_column_survey& copy : counts.copy_columns) {
            survey_copy_value(sqlite3_column_value(stmt, column++), copy);
        }
        for (expansion_column_survey& expansion : counts.expansion_columns) {
            sqlite3_value* const cell = sqlite3_column_value(stmt, column);
            survey_expansion_value(cell, expansion);
            if (checked != nullptr && refused_column == 0 &&
                !is_number_value(cell, sqlite3_value_type(cell))) {
                refused_column = column;
            }
            ++column;
        }
    }
    sqlite3_value* const first_cell = sqlite3_column_value(stmt, 1);
    sqlite3_value* const last_cell = sqlite3_column_value(stmt, 2);
    const int first_type = sqlite3_value_type(first_cell);
    const int last_type = sqlite3_value_type(last_cell);
    if (first_type == SQLITE_NULL || last_type == SQLITE_NULL) {
        ++counts.null_bound_rows;
        return;
    }
    if (refused_column > 0) {
        const int exp_index = refused_column - 3 - static_cast<int>(counts.copy_columns.size());
        throw expansion_error(expansion_value_refusal(sqlite3_column_value(stmt, 0),
                                                      sqlite3_column_value(stmt, refused_column),
                                                      counts.expansion_columns[exp_index].name),
                              failure_kind::source);
    }
    if (checked != nullptr && check_survey_row(stmt, first_type, last_type, *checked, counts)) {
        return;
    }
    const bound first = read_bound(first_cell, first_type);
    const bound last = read_bound(last_cell, last_type);
    if ((!first.whole || !last.whole) && counts.fractional_bound_rows++ == 0) {
        const char* id = column_text(stmt, 0);
        counts.first_fractional_id = id != nullptr ? id : "NULL";
        counts.first_fractional_text = first.whole ? last.text : first.text;
    }
    if (first.value <= last.value) {
        counts.positions += range_positions(first.value, last.value);
    } else {
        ++counts.inverted_range_rows;
    }
}

}  // namespace

source_survey_counts survey_source(sqlite::sqlite_con& con, const run_params& params) {
    source_survey_counts counts;
    for (const std::string& name : params.copy_cols) {
        counts.copy_columns.push_back(copy_column_survey{name});
    }
    for (const std::string& name : params.exp_cols) {
        counts.expansion_columns.push_back(expansion_column_survey{name});
    }
    const std::string query = source_query(params);
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(con.db, query, result);
    // Only the rows method reads values through their text.
    const bool text_read = params.method == "rows";
    const run_params* checked = params.checked_values ? &params : nullptr;
    std::uint32_t countdown = expand_job_interrupt_interval;
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = sqlite3_step(stmt.get());
        if (result == SQLITE_ROW) survey_row(stmt.get(), text_read, counts, checked);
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

source_survey_counts survey_run_source(sqlite::sqlite_con& con, const run_params& params) {
    source_survey_counts counts = survey_source(con, params);
    for (const copy_column_survey& column : counts.copy_columns) {
        if (column.blob_values > 0) {
            throw expansion_error("copy column '" + column.name +
                                  "' holds BLOB values, which the expansion cannot copy; select "
                                  "hex(" + column.name +
                                  ") in a view to copy them as text. Or use method = \"bulk\", "
                                  "which copies them exactly.");
        }
    }
    return counts;
}

source_survey_counts survey_before_write(sqlite::sqlite_con& con, const run_params& params) {
    if (params.method == "rows") return survey_run_source(con, params);
    return source_survey_counts{};
}
