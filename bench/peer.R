# The R in-memory peer: read the source with RSQLite, expand it with
# data.table, write it with dbAppendTable in one transaction (synchronous off,
# the same CREATE TABLE text as expand_table()). Fresh R process.
# Usage: Rscript peer.R BENCH_DIR DB_PATH
args <- commandArgs(trailingOnly = TRUE)
source(file.path(args[[1]], "rss.R"))
suppressPackageStartupMessages({
  library(DBI)
  library(RSQLite)
  library(data.table)
})
started <- Sys.time()
con <- dbConnect(SQLite(), args[[2]])
dbExecute(con, "PRAGMA synchronous=0")
src <- setDT(dbGetQuery(con, paste("SELECT id, first_pos, last_pos, region, code, amount, weight",
                                   "FROM src")))
src[, n := pmax(last_pos - first_pos + 1L, 0L)]
out <- src[rep.int(seq_len(.N), n),
           .(rid = id, pos = first_pos, region, code, amount = amount / n, weight = weight / n)]
out[, pos := pos + sequence(src$n) - 1L]
out[, id := seq_len(.N)]
setcolorder(out, "id")
dbExecute(con, "DROP TABLE IF EXISTS \"expanded\"")
dbExecute(con, paste("CREATE TABLE IF NOT EXISTS \"expanded\" (id INTEGER , rid INTEGER,",
                     "\"pos\" INTEGER, \"region\" TEXT, \"code\" INTEGER, \"amount\" REAL,",
                     "\"weight\" REAL, PRIMARY KEY(id));"))
dbWithTransaction(con, dbAppendTable(con, "expanded", out))
dbExecute(con, "PRAGMA synchronous=2")
dbDisconnect(con)
report(as.numeric(difftime(Sys.time(), started, units = "secs")))
