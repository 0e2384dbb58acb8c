#ifndef QUORVANE_EXPANSION_METHODS_IN_SQLITE_ONE_STATEMENT_SQL_H
#define QUORVANE_EXPANSION_METHODS_IN_SQLITE_ONE_STATEMENT_SQL_H

#include "expansion/core/run_params.h"

#include <string>

// The whole expansion as one statement:
//   INSERT OR FAIL INTO "out" (id, rid, "pos", copies..., exps...)
//   SELECT NULL, s.id, p.pos, s.copies..., p.exps...
//   FROM "src" AS s CROSS JOIN quorvane_positions(s.id, s."b", s."e", s.exps...) AS p;
// The source is the outer loop in its own order (CROSS JOIN keeps SQLite
// from reordering), so that the ids come as the row-by-row methods give them.
// A view is read as a subquery with a LIMIT, which keeps SQLite from merging
// it into the join: each of its rows is computed once, and a copy column
// that it computes (random(), say) keeps one value for all of a row's
// positions. A table's columns are read where they are used, without copies.
// The .Call entry point's rid, the id as an integer, is p.rid instead.
std::string one_statement_sql(const run_params& params, bool source_is_table);

#endif
