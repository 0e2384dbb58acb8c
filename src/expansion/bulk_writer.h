#ifndef QUORVANE_BULK_WRITER_H
#define QUORVANE_BULK_WRITER_H

#include "expansion/expansion.h"
#include "expansion/run_params.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One source row as the bulk reader hands it to the writer: the range and
// everything its output rows share. The copy values stay in the source
// statement, read as SQLite's typed values, valid until its next step.
struct bulk_row {
    sqlite3_stmt* source = nullptr;
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool has_rid = false;
    std::int64_t rid = 0;
    // Per expansion column: the value already divided, and whether it is not NULL.
    std::vector<double> exp;
    std::vector<char> exp_present;
};

// The INSERT OR FAIL of rows output rows in one statement: the first row's
// parameters ?1 (id), ?2 (rid), ?3 (position), then the copy and expansion
// values; every further row shares them, with NULL for its id (SQLite gives
// the next rowid) and the position counted on from ?3.
std::string bulk_insert_sql(const run_params& params, std::uint32_t rows);

// Writes all positions of a source row with as few statement steps as it can:
// ranges of up to max_rows positions in one step, longer ones in chunks of
// max_rows. It gives the same ids as the rows method (a failed position uses
// up its id), counts into the run's job, and goes on position by position from
// the first row that a failed step did not write, so that failures are logged
// and counted one by one as the rows method does.
class bulk_writer {
public:
    static constexpr std::uint32_t max_rows = 64;

    bulk_writer(sqlite::sqlite_con& con, const run_params& params);

    // Prepares the one-row statement and returns it; throws expansion_error
    // when SQLite refuses it.
    sqlite::sqlite_stmt& prepare();

    // False when the run must stop (an interrupt, a lasting failure, a lock
    // wait that gave up); job says which.
    bool write(const bulk_row& row, expand_job& job);

private:
    // A statement of one length, with the source row whose shared values it holds.
    struct length_statement {
        explicit length_statement(sqlite::sqlite_con& con) : stmt(con) {}
        sqlite::sqlite_stmt stmt;
        std::uint64_t bound_row = 0;
    };

    // The statement for rows positions, prepared when first needed.
    length_statement& statement(std::uint32_t rows);
    // Binds the present source row's shared values once per statement; false,
    // with the job's lasting failure set, when SQLite cannot.
    bool bind_shared(length_statement& chunk, const bulk_row& row, expand_job& job);
    // One step for rows positions from first; the number of rows written.
    std::uint32_t write_chunk(length_statement& chunk, std::int64_t first, std::uint32_t rows,
                              expand_job& job);
    // The rest of the source row from position from, one step per position.
    bool write_positions(std::int64_t from, const bulk_row& row, expand_job& job);
    bool stopped_by_lock() const;

    sqlite::sqlite_con& con_;
    const run_params& params_;
    std::vector<std::unique_ptr<length_statement>> statements_;
    // Counts the source rows written, so that shared values are bound once per
    // statement and source row.
    std::uint64_t row_serial_ = 0;
    // The id of the next position; a failed position keeps its id unused.
    std::uint64_t next_id_ = 1;
    // The id that SQLite gives a row with a NULL id: one past the largest written.
    std::uint64_t next_rowid_ = 1;
};

#endif
