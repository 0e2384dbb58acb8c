-- Pure SQL, variant 1: one INSERT ... SELECT that joins the source with a
-- numbers table 0, 1, ..., (longest range - 1). The ORDER BY gives the ids in
-- the order of expand_table() (source rows as stored, positions ascending);
-- SQLite meets it by its loop order, without a sort.
DROP TABLE IF EXISTS "expanded";
CREATE TABLE IF NOT EXISTS "expanded" (id INTEGER , rid INTEGER, "pos" INTEGER, "region" TEXT,
  "code" INTEGER, "amount" REAL, "weight" REAL, PRIMARY KEY(id));
DROP TABLE IF EXISTS numbers;
CREATE TEMP TABLE numbers (k INTEGER PRIMARY KEY);
WITH RECURSIVE c(k) AS (
  SELECT 0 WHERE (SELECT max(last_pos - first_pos) FROM src) >= 0
  UNION ALL
  SELECT k + 1 FROM c WHERE k < (SELECT max(last_pos - first_pos) FROM src)
)
INSERT INTO numbers (k) SELECT k FROM c;
BEGIN;
INSERT INTO "expanded" (id, rid, "pos", "region", "code", "amount", "weight")
SELECT NULL, s.id, s.first_pos + n.k, s.region, s.code,
       s.amount / (s.last_pos - s.first_pos + 1.0),
       s.weight / (s.last_pos - s.first_pos + 1.0)
FROM src AS s JOIN numbers AS n ON n.k <= s.last_pos - s.first_pos
ORDER BY s.id, n.k;
COMMIT;
DROP TABLE numbers;
