#include "expansion/methods/bulk/bulk_writer.h"

#include "expansion/core/append_target.h"
#include "expansion/core/expansion_error.h"
#include "expansion/methods/row_reports.h"
#include "expansion/core/print_sql.h"
#include "expansion/methods/interrupt_tick.h"
#include "expansion/core/lock_wait_policy.h"
#include "expansion/core/step_failure.h"
#include "expansion/methods/bind_period_values.h"
#include "expansion/source/period_values.h"
#include "expansion/source/source_row_reader.h"
#include "expansion/values/calendar_date.h"
#include "expansion/values/range_span.h"
#include "sqlite/statement_handle.h"

#include <algorithm>

namespace {

const char* const step_error = "[sqlite_stmt] step error: ";

// A failed step keeps its error until the reset, and a statement refuses new
// bindings until then.
int step_and_reset(sqlite3_stmt* stmt) {
    const int result = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return result;
}

}  // namespace

bulk_writer::bulk_writer(sqlite::sqlite_con& con, const run_params& params)
    : con_(con), params_(params) {
    // The rows of a chunk or batch are the arms of a compound SELECT, within
    // SQLite's limit on those; a batch's parameters (one row's, the first id
    // and the LIMIT) within its limit on parameters.
    const auto arms = static_cast<std::uint32_t>(
        std::max(sqlite3_limit(con.db, SQLITE_LIMIT_COMPOUND_SELECT, -1), 1));
    chunk_rows_ = std::min(max_rows, arms);
    const auto limit = static_cast<std::size_t>(
        std::max(sqlite3_limit(con.db, SQLITE_LIMIT_VARIABLE_NUMBER, -1), 2));
    // A chunk's LIMIT is one parameter more than a row has.
    if (limit < static_cast<std::size_t>(bulk_chunk_limit_parameter(params))) chunk_rows_ = 1;
    batch_rows_ = static_cast<std::uint32_t>(
        std::min<std::size_t>(chunk_rows_, (limit - 2) / batch_row_parameters(params)));
    // A batch of one row would only add the copy of its values.
    short_rows_ = batch_rows_ < 2 ? 0 : std::min(batched_positions, batch_rows_);
    rows_.resize(batch_rows_ + 1);
    for (source_row& row : rows_) {
        row.copies.resize(params.copy_cols.size());
        row.size_expansions(params.exp_cols.size());
    }
}

sqlite::sqlite_stmt& bulk_writer::prepare(std::int64_t last_id) {
    // SQLite gives a NULL id one past the largest id, as it does in an empty table.
    next_id_ = static_cast<std::uint64_t>(last_id) + 1;
    next_rowid_ = next_id_;
    return single_statement().stmt;
}

std::unique_ptr<bulk_writer::length_statement> bulk_writer::prepared(const std::string& sql,
                                                                     int limit_parameter) {
    auto slot = std::make_unique<length_statement>(con_);
    slot->limit_parameter = limit_parameter;
    // The one-row form stands for all: the others are counted, not printed.
    if (single_) {
        ++multi_row_statements_;
    } else if (params_.verbose) {
        print_sql(sql);
    }
    // No close here: the run closes the connection once this writer's
    // statements are finalized.
    if (!slot->stmt.prepare(sql)) {
        throw expansion_error(sqlite_failure(con_, "[expand_table] Prepare statement error!"));
    }
    return slot;
}

bulk_writer::length_statement& bulk_writer::single_statement() {
    if (!single_) single_ = prepared(bulk_insert_sql(params_, 1), 0);
    return *single_;
}

bulk_writer::length_statement& bulk_writer::chunk_statement(std::uint32_t rows) {
    if (rows == 1) return single_statement();
    // A full chunk without a LIMIT, which costs a test per row; the rest
    // with the smallest power of two from rows on: a step's cost grows with
    // its statement's rows, written or not.
    if (rows == chunk_rows_) {
        if (!full_chunk_) full_chunk_ = prepared(bulk_insert_sql(params_, chunk_rows_), 0);
        return *full_chunk_;
    }
    // A length that many source rows share gets a statement of its own, as
    // long as there are few of them: most sources have a length or two that
    // most of their rows share.
    std::unique_ptr<length_statement>& exact = exact_[rows];
    if (exact) return *exact;
    if (++length_rows_[rows] == rows_for_exact && exact_count_ < exact_lengths) {
        ++exact_count_;
        exact = prepared(bulk_insert_sql(params_, rows), 0);
        return *exact;
    }
    std::size_t shape = 0;
    std::uint32_t arms = 2;
    while (arms < rows) {
        arms *= 2;
        ++shape;
    }
    // The power of two may pass a limit on compound SELECTs below max_rows.
    arms = std::min(arms, chunk_rows_);
    std::unique_ptr<length_statement>& chunk = chunks_[shape];
    if (!chunk)
        chunk = prepared(bulk_chunk_sql(params_, arms), bulk_chunk_limit_parameter(params_));
    sqlite3_bind_int(chunk->stmt.stmt, chunk->limit_parameter, static_cast<int>(rows));
    return *chunk;
}

bool bulk_writer::bind_failed(sqlite::sqlite_stmt& stmt, expand_job& job) {
    // Only a lack of memory makes a bind of these values fail, and a value
    // left unbound would be written as NULL: the run stops.
    const int result = sqlite3_errcode(con_.db);
    record_failed_insert(job, stmt, result, "[sqlite_stmt] bind error: ");
    job.lasting_result = result;
    job.lasting_message = sqlite3_errmsg(con_.db);
    return false;
}

bool bulk_writer::bind_shared(length_statement& chunk, const source_row& row, expand_job& job) {
    if (chunk.bound_row == row.serial) return true;
    chunk.bound_row = row.serial;
    if (row.bind(chunk.stmt.stmt, 2, 4) == SQLITE_OK) return true;
    return bind_failed(chunk.stmt, job);
}

bool bulk_writer::write(expand_job& job) {
    source_row& row = rows_[pending_];
    row.serial = ++row_serial_;
    if (row.first > row.last) return true;
    const std::uint64_t left = range_span(row.first, row.last);
    // Past the largest integer SQLite would pick ids at random.
    if (left >= job.ids_left - static_cast<std::uint64_t>(job.row_count) - pending_positions_) {
        job.ids_ran_out = true;
        return false;
    }
    // Days are texts, and periods have values of their own, which the
    // statements of many rows cannot count on; nor can they number or count
    // the rows of a table whose ids or triggers are not SQLite's usual.
    if (params_.positions == position_kind::iso_days || varying_values(params_) ||
        writes_row_by_row(params_.target)) {
        return write_positions(row.first, row, job);
    }
    if (left >= short_rows_) return flush(job) && write_row(row, job);
    const auto positions = static_cast<std::uint32_t>(left) + 1;
    if (pending_positions_ + positions > batch_rows_) {
        if (!write_batch(job)) return false;
        std::swap(rows_[0], row);
    }
    ++pending_;
    pending_positions_ += positions;
    return pending_positions_ < batch_rows_ || write_batch(job);
}

bool bulk_writer::flush(expand_job& job) {
    const std::uint32_t held = pending_;
    pending_ = 0;
    pending_positions_ = 0;
    for (std::uint32_t i = 0; i < held; ++i) {
        if (!write_row(rows_[i], job)) return false;
    }
    return true;
}

bool bulk_writer::write_row(const source_row& row, expand_job& job) {
    std::uint64_t left = range_span(row.first, row.last);
    std::int64_t position = row.first;
    for (;;) {
        const std::uint32_t rows =
            left < chunk_rows_ ? static_cast<std::uint32_t>(left) + 1 : chunk_rows_;
        length_statement& chunk = chunk_statement(rows);
        if (!bind_shared(chunk, row, job)) return false;
        const std::uint32_t written = write_chunk(chunk, position, rows, job);
        if (job.lasting_result != SQLITE_OK || lock_wait_ended(con_)) return false;
        if (written < rows) return write_positions(position + written, row, job);
        if (left < chunk_rows_) return true;
        left -= chunk_rows_;
        position += chunk_rows_;
        if (interrupt_due(job, chunk_rows_)) return false;
    }
}

void bulk_writer::bind_id(sqlite3_stmt* stmt) {
    // An explicit id costs SQLite a search per row, so only the first row
    // takes one, and only after a failed position left a gap.
    if (next_id_ == next_rowid_) {
        sqlite3_bind_null(stmt, 1);
    } else {
        sqlite3_bind_int64(stmt, 1, static_cast<sqlite3_int64>(next_id_));
    }
}

void bulk_writer::count_written(std::uint32_t rows, expand_job& job) {
    if (rows == 0) return;
    next_id_ += rows;
    next_rowid_ = next_id_;
    job.row_count += rows;
}

int bulk_writer::bind_position(sqlite3_stmt* stmt, std::int64_t position) {
    if (params_.positions == position_kind::numbers) return sqlite3_bind_int64(stmt, 3, position);
    // Bound in place: the statement steps before the next day is written.
    const std::size_t length = write_iso_date(position, day_text_.data());
    return sqlite3_bind_text(stmt, 3, day_text_.data(), static_cast<int>(length), SQLITE_STATIC);
}

std::uint32_t bulk_writer::write_chunk(length_statement& chunk, std::int64_t first,
                                       std::uint32_t rows, expand_job& job) {
    sqlite3_stmt* stmt = chunk.stmt.stmt;
    bind_id(stmt);
    sqlite3_bind_int64(stmt, 3, first);
    const int result = step_and_reset(stmt);
    std::uint32_t written = rows;
    if (result != SQLITE_DONE) {
        if (is_lasting_failure(result)) {
            record_failed_insert(job, chunk.stmt, result, step_error);
            return 0;
        }
        // OR FAIL keeps the rows before the one that failed.
        written = static_cast<std::uint32_t>(sqlite3_changes(con_.db));
    }
    count_written(written, job);
    return written;
}

std::string bulk_writer::failed_row(const source_row& row, std::int64_t position) const {
    char day[iso_date_size];
    if (params_.positions == position_kind::iso_days) write_iso_date(position, day);
    // The id is named as the source holds it: back through SQLite as a value.
    int result = SQLITE_OK;
    const sqlite::statement_handle echo = sqlite::prepare_statement(con_.db, "SELECT ?1;", result);
    std::string id = "?";
    if (result == SQLITE_OK && row.rid.bind(echo.get(), 1) == SQLITE_OK &&
        sqlite3_step(echo.get()) == SQLITE_ROW) {
        id = source_row_name(sqlite3_column_value(echo.get(), 0));
    }
    return "position " +
           (params_.positions == position_kind::iso_days ? std::string(day)
                                                         : std::to_string(position)) +
           " of " + id;
}

bool bulk_writer::write_positions(std::int64_t from, const source_row& row, expand_job& job) {
    length_statement& single = single_statement();
    if (!bind_shared(single, row, job)) return false;
    sqlite3_stmt* stmt = single.stmt.stmt;
    const bool varying = varying_values(params_);
    const int first_exp = 4 + static_cast<int>(params_.copy_cols.size());
    for (std::int64_t position = from;; ++position) {
        const std::uint64_t id = next_id_++;
        sqlite3_bind_int64(stmt, 1, static_cast<sqlite3_int64>(id));
        bind_position(stmt, period_position(params_, position));
        if (varying && bind_period_values(stmt, params_, row, position, first_exp) != SQLITE_OK) {
            return bind_failed(single.stmt, job);
        }
        const int result = step_and_reset(stmt);
        if (result == SQLITE_DONE) {
            next_rowid_ = id + 1;
            if (params_.target.has_triggers && sqlite3_changes(con_.db) == 0) {
                ++job.findings.ignored_rows;
            }
        } else if (!record_failed_insert(job, single.stmt, result, step_error, [&] {
                       return failed_row(row, position);
                   })) {
            return false;
        }
        ++job.row_count;
        if (lock_wait_ended(con_)) return false;
        if (position == row.last) return true;
        if (interrupt_due(job)) return false;
    }
}

bool bulk_writer::write_batch(expand_job& job) {
    const std::uint32_t held = pending_;
    const std::uint32_t rows = pending_positions_;
    pending_ = 0;
    pending_positions_ = 0;
    if (held == 0) return true;
    if (!batch_) {
        batch_ = prepared(bulk_batch_sql(params_, batch_rows_),
                          bulk_batch_limit_parameter(params_, batch_rows_));
    }
    length_statement& batch = *batch_;
    sqlite3_stmt* stmt = batch.stmt.stmt;
    bind_id(stmt);
    // The rows beyond the limit keep an earlier batch's values, which SQLite
    // never reads.
    int result = sqlite3_bind_int(stmt, batch.limit_parameter, static_cast<int>(rows));
    const auto width = static_cast<int>(batch_row_parameters(params_));
    int rid_parameter = 2;
    for (std::uint32_t i = 0; i < held; ++i) {
        const source_row& row = rows_[i];
        for (std::int64_t position = row.first;; ++position) {
            result |= row.bind(stmt, rid_parameter, rid_parameter + 2);
            result |= sqlite3_bind_int64(stmt, rid_parameter + 1, position);
            rid_parameter += width;
            if (position == row.last) break;
        }
    }
    if (result != SQLITE_OK) return bind_failed(batch.stmt, job);
    result = step_and_reset(stmt);
    if (result == SQLITE_DONE) {
        count_written(rows, job);
        return !lock_wait_ended(con_);
    }
    if (is_lasting_failure(result)) {
        return record_failed_insert(job, batch.stmt, result, step_error);
    }
    // OR FAIL keeps the rows before the one that failed: the rest goes on
    // with each source row's own statements, which log and count the failure.
    auto written = static_cast<std::uint32_t>(sqlite3_changes(con_.db));
    count_written(written, job);
    if (lock_wait_ended(con_)) return false;
    std::uint32_t i = 0;
    for (;; ++i) {
        const source_row& row = rows_[i];
        const std::uint64_t positions = range_span(row.first, row.last) + 1;
        if (written < positions) {
            if (!write_positions(row.first + written, row, job)) return false;
            break;
        }
        written -= static_cast<std::uint32_t>(positions);
    }
    for (++i; i < held; ++i) {
        if (!write_row(rows_[i], job)) return false;
    }
    return true;
}
