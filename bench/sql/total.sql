-- The progress bar's total as expand_table() (method "bulk") computes it
-- before a run with progress = TRUE: one aggregate over the source, inside
-- SQLite, in the same words. Timed alone, beside the run, it is what the
-- total costs of the bar's share.
SELECT total("last_pos" - "first_pos" + 1) FROM "src" WHERE "last_pos" - "first_pos" >= 0;
