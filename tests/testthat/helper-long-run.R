# Databases whose expansion runs for seconds, and what a fault test checks in
# them afterwards.

# src(id, b, e, x, amt): `rows` rows of `positions` positions each, made by
# SQLite itself, so that no row passes through R.
long_source_db <- function(rows, positions, env = parent.frame()) {
  skip_on_cran()
  local_db(c(
    "CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, x TEXT, amt REAL)",
    sprintf(paste("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d)",
                  "INSERT INTO src SELECT i, 1, %d, 'x' || i, %d FROM n"),
            as.integer(rows), as.integer(positions), as.integer(positions))
  ), env = env)
}

# A view of src whose first row comes only after SQLite has sorted all of
# them: a run over it holds its write lock for a second before it writes
# enough to need the file to itself, and another connection can begin to read
# in between.
late_source <- function(path) {
  run_sql(path, "CREATE VIEW late AS SELECT * FROM src ORDER BY id DESC")
  "late"
}

# A summary that changes with any row of src.
source_digest <- function(path) {
  read_sql(path, paste("SELECT count(*) AS n, sum(id) AS ids, sum(b * 7 + e) AS ranges,",
                       "sum(length(x)) AS x, total(amt) AS amt FROM src"))
}

# "absent", "empty", "complete" (expected rows with the ids 1 to expected), or
# "partial" for anything else.
out_state <- function(path, expected, table = "out") {
  if (!table %in% table_names(path)) return("absent")
  rows <- read_sql(path, sprintf('SELECT count(*) AS n, min(id) AS lo, max(id) AS hi FROM "%s"',
                                 table))
  if (rows$n == 0) return("empty")
  if (rows$n == expected && rows$lo == 1 && rows$hi == expected) "complete" else "partial"
}

integrity <- function(path) read_sql(path, "PRAGMA integrity_check")[[1]]

journal <- function(path) paste0(path, "-journal")
