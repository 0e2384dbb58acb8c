#ifndef QUORVANE_BULK_INSERT_SQL_H
#define QUORVANE_BULK_INSERT_SQL_H

#include "expansion/run/run_params.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The INSERT OR FAIL of rows output rows in one statement: the first row's
// parameters ?1 (id), ?2 (rid), ?3 (position), then the copy and expansion
// values; every further row shares them, with NULL for its id (SQLite gives
// the next rowid) and the position counted on from ?3, or, when positions are
// dates, the position of its own parameter after the shared ones.
std::string bulk_insert_sql(const run_params& params, std::uint32_t rows);

// The parameter of the position of row (from 0) in bulk_insert_sql.
std::size_t chunk_position_parameter(const run_params& params, std::uint32_t row);

// The INSERT OR FAIL of rows output rows of several source rows: ?1 (the
// first row's id), then per row its rid, position, copy and expansion values;
// the ids of the further rows are NULL.
std::string bulk_batch_sql(const run_params& params, std::uint32_t rows);

// The parameters of one output row in bulk_batch_sql.
std::size_t batch_row_parameters(const run_params& params);

#endif
