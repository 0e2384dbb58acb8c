#ifndef QUORVANE_EXPANSION_METHODS_BULK_BULK_INSERT_SQL_H
#define QUORVANE_EXPANSION_METHODS_BULK_BULK_INSERT_SQL_H

#include "expansion/core/run_params.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The INSERT OR FAIL of rows output rows of one source row in one statement:
// the first row's parameters ?1 (id), ?2 (rid), ?3 (position), then the copy
// and expansion values; every further row shares them, with NULL for its id
// (SQLite gives the next rowid) and the position counted on from ?3.
std::string bulk_insert_sql(const run_params& params, std::uint32_t rows);

// The INSERT OR FAIL of up to rows output rows of one source row in one
// statement, with the parameters of bulk_insert_sql. The rows are a compound SELECT whose
// LIMIT, the last parameter (bulk_chunk_limit_parameter), says how many are
// written: one statement for every range length, and SQLite evaluates no row
// beyond the limit.
std::string bulk_chunk_sql(const run_params& params, std::uint32_t rows);
int bulk_chunk_limit_parameter(const run_params& params);

// The INSERT OR FAIL of up to rows output rows of several source rows: ?1
// (the first row's id), then per row its rid, position, copy and expansion
// values; the ids of the further rows are NULL. Its last parameter
// (bulk_batch_limit_parameter) is the LIMIT, the number of rows written.
std::string bulk_batch_sql(const run_params& params, std::uint32_t rows);
int bulk_batch_limit_parameter(const run_params& params, std::uint32_t rows);

// The parameters of one output row in bulk_batch_sql.
std::size_t batch_row_parameters(const run_params& params);

#endif
