#include "expansion/bulk_writer.h"

#include "expansion/expansion_error.h"
#include "expansion/insert_failure.h"
#include "expansion/progress.h"
#include "expansion/run_checks.h"
#include "expansion/sqlite_failure.h"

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
    : con_(con), params_(params) {}

sqlite::sqlite_stmt& bulk_writer::prepare() { return statement(1).stmt; }

bulk_writer::length_statement& bulk_writer::statement(std::uint32_t rows) {
    if (statements_.size() < rows) statements_.resize(rows);
    std::unique_ptr<length_statement>& slot = statements_[rows - 1];
    if (slot) return *slot;
    slot = std::make_unique<length_statement>(con_);
    const std::string sql = bulk_insert_sql(params_, rows);
    if (params_.verbose) print_sql(sql);
    // No close here: the run closes the connection once this writer's
    // statements are finalized.
    if (!slot->stmt.prepare(sql)) {
        throw expansion_error(sqlite_failure(con_, "[expand_table] Prepare statement error!"));
    }
    return *slot;
}

bool bulk_writer::bind_shared(length_statement& chunk, const bulk_row& row, expand_job& job) {
    if (chunk.bound_row == row_serial_) return true;
    chunk.bound_row = row_serial_;
    sqlite3_stmt* stmt = chunk.stmt.stmt;
    // Binding copies each value, so the source may step on at once.
    int result = row.has_rid ? sqlite3_bind_int64(stmt, 2, row.rid) : sqlite3_bind_null(stmt, 2);
    int parameter = 4;
    for (std::size_t i = 0; i < params_.copy_cols.size(); ++i) {
        result |= sqlite3_bind_value(stmt, parameter++,
                                     sqlite3_column_value(row.source, static_cast<int>(i) + 3));
    }
    for (std::size_t i = 0; i < row.exp.size(); ++i, ++parameter) {
        result |= row.exp_present[i] ? sqlite3_bind_double(stmt, parameter, row.exp[i])
                                     : sqlite3_bind_null(stmt, parameter);
    }
    if (result == SQLITE_OK) return true;
    // Only a lack of memory makes a bind of these values fail, and a value
    // left unbound would be written as NULL: the run stops.
    result = sqlite3_errcode(con_.db);
    record_failed_insert(job, chunk.stmt, result, "[sqlite_stmt] bind error: ");
    job.lasting_result = result;
    job.lasting_message = sqlite3_errmsg(con_.db);
    return false;
}

bool bulk_writer::stopped_by_lock() const {
    // A lock wait that gave up inside a step (a cache spill, say) may not have
    // failed it: the run cannot go on without its lock.
    return con_.lock_wait_expired || con_.lock_wait_stopped;
}

bool bulk_writer::write(const bulk_row& row, expand_job& job) {
    ++row_serial_;
    if (row.first > row.last) return true;
    // Positions after the first, in unsigned arithmetic: the widest ranges do
    // not overflow.
    std::uint64_t left = static_cast<std::uint64_t>(row.last) - static_cast<std::uint64_t>(row.first);
    std::int64_t position = row.first;
    for (;;) {
        const std::uint32_t rows = left < max_rows ? static_cast<std::uint32_t>(left) + 1 : max_rows;
        length_statement& chunk = statement(rows);
        if (!bind_shared(chunk, row, job)) return false;
        const std::uint32_t written = write_chunk(chunk, position, rows, job);
        if (job.lasting_result != SQLITE_OK || stopped_by_lock()) return false;
        if (written < rows) return write_positions(position + written, row, job);
        if (left < max_rows) return true;
        left -= max_rows;
        position += max_rows;
        if (interrupt_due(job, max_rows)) return false;
    }
}

std::uint32_t bulk_writer::write_chunk(length_statement& chunk, std::int64_t first,
                                       std::uint32_t rows, expand_job& job) {
    sqlite3_stmt* stmt = chunk.stmt.stmt;
    // An explicit id costs SQLite a search per row, so only the first row
    // takes one, and only after a failed position left a gap.
    if (next_id_ == next_rowid_) {
        sqlite3_bind_null(stmt, 1);
    } else {
        sqlite3_bind_int64(stmt, 1, static_cast<sqlite3_int64>(next_id_));
    }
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
    if (written > 0) {
        next_id_ += written;
        next_rowid_ = next_id_;
        job.row_count += written;
    }
    return written;
}

bool bulk_writer::write_positions(std::int64_t from, const bulk_row& row, expand_job& job) {
    length_statement& single = statement(1);
    if (!bind_shared(single, row, job)) return false;
    sqlite3_stmt* stmt = single.stmt.stmt;
    for (std::int64_t position = from;; ++position) {
        const std::uint64_t id = next_id_++;
        sqlite3_bind_int64(stmt, 1, static_cast<sqlite3_int64>(id));
        sqlite3_bind_int64(stmt, 3, position);
        const int result = step_and_reset(stmt);
        if (result == SQLITE_DONE) {
            next_rowid_ = id + 1;
        } else if (!record_failed_insert(job, single.stmt, result, step_error)) {
            return false;
        }
        ++job.row_count;
        if (stopped_by_lock()) return false;
        if (position == row.last) return true;
        if (interrupt_due(job)) return false;
    }
}
