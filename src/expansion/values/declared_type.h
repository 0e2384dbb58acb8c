#ifndef QUORVANE_EXPANSION_VALUES_DECLARED_TYPE_H
#define QUORVANE_EXPANSION_VALUES_DECLARED_TYPE_H

#include <string>

// The declared type that SQLite takes from a column's type text, as the
// parser reads a column definition: the words before the first one that
// begins a column constraint (CONSTRAINT, PRIMARY, NOT, NULL, UNIQUE, CHECK,
// DEFAULT, COLLATE, REFERENCES, GENERATED, AS), without case, and without the
// blanks before it. "NOT NULL" declares none; "BLOB REFERENCES point", BLOB.
std::string declared_type(const std::string& type_text);

// True when the type text holds an ON CONFLICT clause, with which SQLite
// resolves a constraint failure itself (replacing, ignoring, rolling back).
bool has_on_conflict_clause(const std::string& type_text);

#endif
