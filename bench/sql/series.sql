-- Pure SQL, variant 3: one INSERT ... SELECT joining each source row with
-- generate_series(first, last), the table-valued function of the series
-- extension that RSQLite ships (bench/series.R loads it). The series counts
-- upwards and the source is scanned in id order, so ORDER BY s.id costs no
-- sort and the ids come in expand_table()'s order.
DROP TABLE IF EXISTS "expanded";
CREATE TABLE IF NOT EXISTS "expanded" (id INTEGER , rid INTEGER, "pos" INTEGER, "region" TEXT,
  "code" INTEGER, "amount" REAL, "weight" REAL, PRIMARY KEY(id));
BEGIN;
INSERT INTO "expanded" (id, rid, "pos", "region", "code", "amount", "weight")
SELECT NULL, s.id, g.value, s.region, s.code,
       s.amount / (s.last_pos - s.first_pos + 1.0),
       s.weight / (s.last_pos - s.first_pos + 1.0)
FROM src AS s JOIN generate_series(s.first_pos, s.last_pos) AS g
ORDER BY s.id;
COMMIT;
