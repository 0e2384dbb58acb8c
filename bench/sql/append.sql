-- The raw-append limit: the same output table filled in one INSERT ... SELECT
-- and one transaction with constant rows from a cross join of a numbers
-- table, as many as the expansion gives. Nothing is read from the source or
-- computed per row, so no approach that writes these rows through SQLite can
-- be faster; every other figure reads against this one. The runner puts the
-- row count in place of @OUTPUT_ROWS@ (counting it here would add a scan of
-- the source). The constants have the sizes of typical output values.
DROP TABLE IF EXISTS "expanded";
CREATE TABLE IF NOT EXISTS "expanded" (id INTEGER , rid INTEGER, "pos" INTEGER, "region" TEXT,
  "code" INTEGER, "amount" REAL, "weight" REAL, PRIMARY KEY(id));
DROP TABLE IF EXISTS numbers;
CREATE TEMP TABLE numbers (k INTEGER PRIMARY KEY);
WITH RECURSIVE c(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM c WHERE k < 999)
INSERT INTO numbers (k) SELECT k FROM c;
BEGIN;
INSERT INTO "expanded" (id, rid, "pos", "region", "code", "amount", "weight")
SELECT NULL, 54321, 54321, 'south', 54321, 1234.5678, 12.345678
FROM numbers AS a, numbers AS b, numbers AS c
LIMIT @OUTPUT_ROWS@;
COMMIT;
DROP TABLE numbers;
