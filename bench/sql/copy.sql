-- The plain-copy limit: at one position per source row the expansion is a
-- copy of the source, written here in one INSERT ... SELECT and one
-- transaction. Every source row is read and written once and nothing else is
-- done, so no approach that reads the source can be faster at that length.
-- Its rows are the expansion's (a value divided by one range position is the
-- value itself); at other lengths it is not run.
DROP TABLE IF EXISTS "expanded";
CREATE TABLE IF NOT EXISTS "expanded" (id INTEGER , rid INTEGER, "pos" INTEGER, "region" TEXT,
  "code" INTEGER, "amount" REAL, "weight" REAL, PRIMARY KEY(id));
BEGIN;
INSERT INTO "expanded" (id, rid, "pos", "region", "code", "amount", "weight")
SELECT NULL, id, first_pos, region, code, amount, weight FROM src;
COMMIT;
