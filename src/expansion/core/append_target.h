#ifndef QUORVANE_EXPANSION_CORE_APPEND_TARGET_H
#define QUORVANE_EXPANSION_CORE_APPEND_TARGET_H

#include <cstdint>
#include <string>

// What an existing output table that the run adds to does with the rows it is
// given, beyond the columns that the append check compares: how SQLite
// numbers them and whether one may fail or vanish on its own. The one answer
// (read_append_target) that the append check, the choice of the bulk
// method's way and its writer go by, so that every way writes the same ids
// and counts.
struct append_target {
    // The table exists; nothing below holds otherwise.
    bool exists = false;
    std::int64_t last_id = 0;
    // SQLite would not give a NULL id the one after the largest (id is no rowid
    // alias: INTEGER PRIMARY KEY DESC, WITHOUT ROWID; AUTOINCREMENT numbers
    // after its own sequence): every id is written as a number.
    bool explicit_ids = false;
    // A row may fail (NOT NULL, CHECK, an index, a generated column) or be
    // dropped (a trigger's RAISE(IGNORE)): a statement of many rows could stop
    // all of them or not say which one was dropped.
    bool rows_may_fail = false;
    bool has_triggers = false;
    // Why the table's ids would not follow its largest, for the verbose log.
    std::string numbering;
};

// Whether a method must write one position per statement step into target,
// each with its own id: its numbering or its triggers are not SQLite's usual.
bool writes_row_by_row(const append_target& target);

// Ids that the table has after last_id, up to the largest integer.
std::uint64_t ids_left(std::int64_t last_id);

#endif
