-- Pure SQL, variant 2: one INSERT ... SELECT from a recursive common table
-- expression that walks each source row's range one position at a time.
-- SQLite's queue is first in, first out, so the ids number the rows by
-- position depth rather than source row by source row: the rows are the same,
-- their ids differ (the runner's checks do not depend on the order).
DROP TABLE IF EXISTS "expanded";
CREATE TABLE IF NOT EXISTS "expanded" (id INTEGER , rid INTEGER, "pos" INTEGER, "region" TEXT,
  "code" INTEGER, "amount" REAL, "weight" REAL, PRIMARY KEY(id));
BEGIN;
WITH RECURSIVE e(rid, pos, last_pos, region, code, amount, weight) AS (
  SELECT id, first_pos, last_pos, region, code,
         amount / (last_pos - first_pos + 1.0), weight / (last_pos - first_pos + 1.0)
  FROM src WHERE first_pos <= last_pos
  UNION ALL
  SELECT rid, pos + 1, last_pos, region, code, amount, weight FROM e WHERE pos < last_pos
)
INSERT INTO "expanded" (id, rid, "pos", "region", "code", "amount", "weight")
SELECT NULL, rid, pos, region, code, amount, weight FROM e;
COMMIT;
