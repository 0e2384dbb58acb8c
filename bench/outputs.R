# Reading the output table of a benchmark run, for the runners' checks.
suppressPackageStartupMessages(library(DBI))

with_db <- function(db, query, attach = NULL) {
  con <- dbConnect(RSQLite::SQLite(), db)
  on.exit(dbDisconnect(con))
  if (!is.null(attach)) dbExecute(con, "ATTACH DATABASE ? AS r", params = list(attach))
  dbGetQuery(con, query)
}

# Rows of db that differ from the row with the same id in ref_db. Exact: the
# same values and the same storage class in every column, so REALs equal bit
# for bit (SQLite stores no NaN, and a REAL without fraction the same way
# whatever its sign of zero). Otherwise the expansion values within 1e-12
# relative, since the peers divide in their own way.
rows_differing <- function(db, ref_db, exact) {
  cols <- c("id", "rid", "pos", "region", "code", "amount", "weight")
  differ <- if (exact) {
    sprintf("q.%1$s IS NOT r.%1$s OR typeof(q.%1$s) <> typeof(r.%1$s)", cols)
  } else {
    c(sprintf("q.%1$s IS NOT r.%1$s", cols[1:5]),
      sprintf("abs(q.%1$s - r.%1$s) > 1e-12 * abs(r.%1$s)", cols[6:7]))
  }
  with_db(db, paste("SELECT CAST(count(*) AS TEXT) AS n FROM expanded AS q",
                    "LEFT JOIN r.expanded AS r ON r.id = q.id WHERE r.id IS NULL OR",
                    paste(differ, collapse = " OR ")), attach = ref_db)$n
}
