#ifndef QUORVANE_CHECKED_VALUES_H
#define QUORVANE_CHECKED_VALUES_H

#include "expansion/run/run_params.h"
#include "expansion/run/source_survey.h"
#include "sqlite/sqlite_con.h"

#include <cstdint>
#include <string>

// The R function's reading of the source (run_params::checked_values): range
// bounds are numbers or ISO dates, both bounds of a row and every row alike
// (the kind of the first row that expands, params.date_positions); expansion
// values are numbers; for the rows method, ids are whole numbers. What breaks
// one of these is refused with an R error that names the row by its id and
// shows the value. Rows of numbers, the usual ones, cost a comparison or two.

// A row's bounds (both not NULL) as this reading takes them: empty when they
// are of the run's kind, with their days in first_day and last_day when the
// run's are dates; else the refusal.
std::string check_range(sqlite3_value* id, sqlite3_value* first, sqlite3_value* last,
                        const run_params& params, std::int64_t& first_day,
                        std::int64_t& last_day);

// The rows of numbers: nothing to check in their bounds. SQLite numbers its
// storage classes from INTEGER (1) and FLOAT (2) on.
inline bool plain_number_range(const run_params& params, int first_type, int last_type) {
    static_assert(SQLITE_INTEGER == 1 && SQLITE_FLOAT == 2, "numbers come first");
    return first_type <= SQLITE_FLOAT && last_type <= SQLITE_FLOAT && !params.date_positions;
}

// A TEXT that SQLite would store as a number in a column of REAL or NUMERIC
// affinity: a decimal number with blanks around it, say, but no hex or
// thousands separator.
bool is_number_text(sqlite3_value* value);

// Whether an expansion value can be divided: a number, a NULL, or a TEXT that
// is_number_text takes; not a BLOB.
inline bool is_number_value(sqlite3_value* value, int type) {
    return type != SQLITE_BLOB && (type != SQLITE_TEXT || is_number_text(value));
}

// The refusal of an expansion value that is_number_value refused: the value
// of expansion column name in the row with this id.
std::string expansion_value_refusal(sqlite3_value* id, sqlite3_value* value,
                                    const std::string& name);

// The refusal of an id that the rows method cannot read as a whole number;
// empty when it can.
std::string id_refusal(sqlite3_value* id, const run_params& params);

// The id of a row as messages name it.
std::string row_id_text(sqlite3_value* id);

// Finds the kind of the run's positions before anything is written: dates
// when the begin bound of the first source row that expands (both bounds not
// NULL) is an ISO date; sets params.date_positions and params.first_row_id.
// Reads no further than that row.
void read_position_kind(sqlite::sqlite_con& con, run_params& params);

// The pass over the source's part of this reading, for the rows method (the
// only one that makes the pass; it refuses ids that are not whole numbers): it
// counts a row of dates (its days or its inverted range) into counts and
// returns true; false for a row of numbers, which the pass counts as usual.
// Throws expansion_error at the first row it refuses.
bool check_survey_row(sqlite3_stmt* stmt, int first_type, int last_type, const run_params& params,
                      source_survey_counts& counts);

#endif
