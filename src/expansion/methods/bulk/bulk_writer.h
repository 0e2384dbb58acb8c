#ifndef QUORVANE_EXPANSION_METHODS_BULK_BULK_WRITER_H
#define QUORVANE_EXPANSION_METHODS_BULK_BULK_WRITER_H

#include "expansion/methods/bulk/bulk_insert_sql.h"
#include "expansion/source/source_row.h"
#include "expansion/expansion.h"
#include "expansion/core/run_params.h"
#include "expansion/values/calendar_date.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Writes all positions of a source row with as few statement steps as it can:
// ranges of up to max_rows positions in one step, longer ones in chunks of
// max_rows, and short ranges of several source rows together in one step.
// A handful of statements do it all, whatever the mix of lengths: one output
// row, a full chunk of max_rows rows, smaller chunks of 2, 4, 8, ... rows and a
// batch of several source rows, the last two with a LIMIT bound per step, and
// a few exact lengths that many rows share. It
// gives the same ids as the rows method (a failed position uses up its id),
// counts into the run's job, and goes on position by position from the first
// row that a failed step did not write, so that failures are logged and
// counted one by one, and in the same order, as the rows method does. Days
// (position_kind::iso_days) are texts that no statement counts on: each
// is written with a step of its own.
class bulk_writer {
public:
    static constexpr std::uint32_t max_rows = 64;
    static_assert(max_rows == 2u << 5, "chunks_ holds a statement per power of two up to max_rows");
    // Ranges of up to this many positions wait for a batch: beyond it, the
    // binds of every output row cost more than the steps a batch saves.
    static constexpr std::uint32_t batched_positions = 4;

    bulk_writer(sqlite::sqlite_con& con, const run_params& params);

    // Prepares the one-row statement and returns it, the ids to come after
    // last_id; throws expansion_error when SQLite refuses it.
    sqlite::sqlite_stmt& prepare(std::int64_t last_id);

    // The row for the reader to fill next; it stays the writer's.
    source_row& next_row() { return rows_[pending_]; }

    // Writes the row that the reader filled, or holds it for a batch. False
    // when the run must stop (an interrupt, a lasting failure, a lock wait
    // that gave up); job says which.
    bool write(expand_job& job);

    // Writes the rows held for a batch: before the run logs a line, asks R,
    // or ends, so that all it shows and commits is as if no row had waited.
    bool flush(expand_job& job);

    // The statements of more than one row prepared so far.
    std::uint32_t multi_row_statements() const { return multi_row_statements_; }

private:
    // A statement with the source row whose shared values it holds, and the
    // parameter of its LIMIT (0: none).
    struct length_statement {
        explicit length_statement(sqlite::sqlite_con& con) : stmt(con) {}
        sqlite::sqlite_stmt stmt;
        std::uint64_t bound_row = 0;
        int limit_parameter = 0;
    };

    // A new statement of sql; throws expansion_error when SQLite refuses it.
    // Only the first, the one-row statement, is printed when verbose; the
    // others are counted.
    std::unique_ptr<length_statement> prepared(const std::string& sql, int limit_parameter);
    length_statement& single_statement();
    // The statement for rows positions of one source row, its LIMIT bound.
    length_statement& chunk_statement(std::uint32_t rows);
    // Records a bind that SQLite refused; always false: the run stops.
    bool bind_failed(sqlite::sqlite_stmt& stmt, expand_job& job);
    // Binds a source row's shared values once per statement.
    bool bind_shared(length_statement& chunk, const source_row& row, expand_job& job);
    // All positions of one source row, with its own statements.
    bool write_row(const source_row& row, expand_job& job);
    // One step for rows positions from first; the number of rows written.
    std::uint32_t write_chunk(length_statement& chunk, std::int64_t first, std::uint32_t rows,
                              expand_job& job);
    // The rest of the source row from position from, one step per position.
    bool write_positions(std::int64_t from, const source_row& row, expand_job& job);
    // The output row of position as a report in words names it.
    std::string failed_row(const source_row& row, std::int64_t position) const;
    // The held rows in one step, and on from where a failed step stopped.
    bool write_batch(expand_job& job);
    // Binds the id parameter: NULL, so that SQLite gives the next rowid,
    // unless a failed position left a gap.
    void bind_id(sqlite3_stmt* stmt);
    // Counts rows written from the next id on.
    void count_written(std::uint32_t rows, expand_job& job);
    // Binds the single-row statement's position ?3: an integer, or the text
    // of a day, which stays in place until the statement has stepped.
    int bind_position(sqlite3_stmt* stmt, std::int64_t position);

    sqlite::sqlite_con& con_;
    const run_params& params_;
    std::unique_ptr<length_statement> single_;
    // A full chunk, and chunks of 2, 4, ..., max_rows rows with a LIMIT.
    std::unique_ptr<length_statement> full_chunk_;
    std::unique_ptr<length_statement> chunks_[6];
    // Statements of one length each, without a LIMIT, for up to exact_lengths
    // lengths, each once rows_for_exact source rows have had it; the rows
    // counted per length until then.
    static constexpr std::uint32_t exact_lengths = 4;
    static constexpr std::uint32_t rows_for_exact = 256;
    std::unique_ptr<length_statement> exact_[max_rows];
    std::uint32_t length_rows_[max_rows] = {};
    std::uint32_t exact_count_ = 0;
    std::unique_ptr<length_statement> batch_;
    // The rows held for a batch, then the one that the reader fills.
    std::vector<source_row> rows_;
    std::uint32_t pending_ = 0;
    std::uint32_t pending_positions_ = 0;
    // Output rows per batch step, fewer than max_rows where SQLite's limit on
    // parameters asks for it; ranges of up to short_rows_ positions wait for one.
    std::uint32_t batch_rows_ = 0;
    // Output rows per chunk step: max_rows, or fewer where SQLite's limit on
    // compound SELECTs asks for it.
    std::uint32_t chunk_rows_ = 0;
    std::uint64_t short_rows_ = 0;
    std::uint64_t row_serial_ = 0;
    // The id of the next position; a failed position keeps its id unused.
    std::uint64_t next_id_ = 1;
    // The id that SQLite gives a row with a NULL id: one past the largest written.
    std::uint64_t next_rowid_ = 1;
    std::uint32_t multi_row_statements_ = 0;
    // The text of the day that the single-row statement writes, when positions are dates.
    std::array<char, iso_date_size> day_text_{};
};

#endif
