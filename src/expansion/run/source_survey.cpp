#include "expansion/run/source_survey.h"

#include "expansion/expansion.h"
#include "expansion/run/checked_values.h"
#include "expansion/run/run_completion.h"
#include "expansion/run/expansion_error.h"
#include "expansion/values/number_text.h"
#include "expansion/run/source_query.h"
#include "expansion/run/step_failure.h"
#include "expansion/run/lock_wait_policy.h"
#include "expansion/values/range_span.h"
#include "rconsole/rconsole.h"
#include "sqlite/statement_handle.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

const char* column_text(sqlite3_stmt* stmt, int column) {
    return reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
}

const char* value_text(sqlite3_value* value) {
    return reinterpret_cast<const char*>(sqlite3_value_text(value));
}

// A range bound as the row callback reads it (the leading digits of its text),
// and whether that reading is its whole value. Integers, the usual bounds,
// are read without their text. Each column is fetched once as a value: every
// column call into SQLite costs a full API entry, the value's accessors do not.
struct bound {
    std::int64_t value;
    bool whole;
    const char* text;
};

bound read_bound(sqlite3_value* cell, int type) {
    if (type == SQLITE_INTEGER) return {sqlite3_value_int64(cell), true, nullptr};
    const bool real = type == SQLITE_FLOAT;
    const double number = real ? sqlite3_value_double(cell) : 0;
    const char* text = value_text(cell);
    const std::int64_t value = read_integer(text);
    // A REAL such as 5.0 is whole; 3.5 is not, nor is 1e20, whose text is 1.0e+20.
    const bool whole = real ? static_cast<double>(value) == number && std::floor(number) == number
                            : whole_number_text(text);
    return {value, whole, text};
}

// The copy value's findings: BLOBs, and REALs whose text, the form that
// sqlite3_exec hands the row callback, is not their exact value.
void survey_copy_value(sqlite3_value* cell, copy_column_survey& counts) {
    switch (sqlite3_value_type(cell)) {
    case SQLITE_BLOB:
        ++counts.blob_values;
        break;
    case SQLITE_FLOAT: {
        const double value = sqlite3_value_double(cell);
        if (std::strtod(value_text(cell), nullptr) != value) ++counts.rounded_values;
        break;
    }
    default:
        break;
    }
}

void survey_row(sqlite3_stmt* stmt, source_survey_counts& counts, checked_values* checked) {
    ++counts.source_rows;
    for (std::size_t i = 0; i < counts.copy_columns.size(); ++i) {
        survey_copy_value(sqlite3_column_value(stmt, static_cast<int>(i) + 3),
                          counts.copy_columns[i]);
    }
    sqlite3_value* const first_cell = sqlite3_column_value(stmt, 1);
    sqlite3_value* const last_cell = sqlite3_column_value(stmt, 2);
    const int first_type = sqlite3_value_type(first_cell);
    const int last_type = sqlite3_value_type(last_cell);
    if (first_type == SQLITE_NULL || last_type == SQLITE_NULL) {
        ++counts.null_bound_rows;
        return;
    }
    if (checked != nullptr && checked->check_row(stmt, counts)) return;
    const bound first = read_bound(first_cell, first_type);
    const bound last = read_bound(last_cell, last_type);
    if ((!first.whole || !last.whole) && counts.fractional_bound_rows++ == 0) {
        const char* id = column_text(stmt, 0);
        counts.first_fractional_id = id != nullptr ? id : "NULL";
        counts.first_fractional_text = first.whole ? last.text : first.text;
    }
    if (first.value <= last.value) counts.positions += range_positions(first.value, last.value);
}

// The checked reading runs the expansion's own query, so its failure is that
// query's, with the log lines and the error of a failure in the method.
[[noreturn]] void fail_as_source_query(sqlite::sqlite_con& con, const std::string& sql,
                                       int result) {
    const std::string message = sqlite3_errmsg(con.db);
    con.last_result = result;
    con.log_stream << "[sqlite_con] exec_callback ERROR: " << message << "\n" << sql << "\n";
    check_run_completed(con, expand_job{}, message);
    throw expansion_error(message);
}

}  // namespace

source_survey_counts survey_source(sqlite::sqlite_con& con, const std::string& source_table,
                                   const std::string& begin_col, const std::string& end_col,
                                   const std::list<std::string>& copy_cols) {
    survey_reading reading;
    reading.begin_col = begin_col;
    reading.end_col = end_col;
    return survey_source(con, source_table, reading, copy_cols);
}

source_survey_counts survey_source(sqlite::sqlite_con& con, const std::string& source_table,
                                   const survey_reading& reading,
                                   const std::list<std::string>& copy_cols) {
    source_survey_counts counts;
    std::list<std::string> columns{reading.begin_col, reading.end_col};
    for (const std::string& name : copy_cols) {
        columns.push_back(name);
        counts.copy_columns.push_back(copy_column_survey{name});
    }
    std::unique_ptr<checked_values> checked;
    if (reading.checked) {
        columns.insert(columns.end(), reading.exp_cols.begin(), reading.exp_cols.end());
        checked = std::make_unique<checked_values>(reading, copy_cols.size());
    }
    const std::string sql = select_from_source(source_table, reading.id_col, columns);
    int result = SQLITE_OK;
    const sqlite::statement_handle stmt = sqlite::prepare_statement(con.db, sql, result);
    std::uint32_t countdown = expand_job_interrupt_interval;
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = sqlite3_step(stmt.get());
        if (result == SQLITE_ROW) survey_row(stmt.get(), counts, checked.get());
        if (--countdown == 0) {
            countdown = expand_job_interrupt_interval;
            if (r_interrupt_requested()) throw run_interrupted();
        }
    }
    if (result != SQLITE_DONE) {
        check_lock_wait(con);
        if (reading.checked) fail_as_source_query(con, sql, result);
        throw expansion_error(sqlite_failure(con, "[expand_table] Source survey error!"));
    }
    return counts;
}

source_survey_counts survey_run_source(sqlite::sqlite_con& con, const run_params& params) {
    survey_reading reading;
    reading.begin_col = params.begin_col;
    reading.end_col = params.end_col;
    reading.id_col = params.id_col;
    reading.exp_cols = params.exp_cols;
    reading.checked = params.checked_values;
    reading.whole_ids = params.checked_values && params.method == "rows";
    source_survey_counts counts = survey_source(con, params.source_table, reading, params.copy_cols);
    for (copy_column_survey& column : counts.copy_columns) {
        // Only the rows method reads copy values through their text.
        if (params.method != "rows") {
            column = copy_column_survey{column.name};
        } else if (column.blob_values > 0) {
            throw expansion_error("copy column '" + column.name +
                                  "' holds BLOB values, which the expansion cannot copy; select "
                                  "hex(" + column.name +
                                  ") in a view to copy them as text. Or use method = \"bulk\", "
                                  "which copies them exactly.");
        }
    }
    return counts;
}
