# The generate_series variant (bench/sql/series.sql) through RSQLite, whose
# series extension provides the function; the statements run one by one on
# one connection with synchronous off, like bench/sql_variant.cpp runs the
# others. Fresh R process. Usage: Rscript series.R BENCH_DIR DB_PATH
args <- commandArgs(trailingOnly = TRUE)
source(file.path(args[[1]], "rss.R"))
suppressPackageStartupMessages({
  library(DBI)
  library(RSQLite)
})
sql <- readLines(file.path(args[[1]], "sql", "series.sql"))
sql <- paste(sql[!startsWith(sql, "--")], collapse = "\n")
statements <- trimws(strsplit(sql, ";\n", fixed = TRUE)[[1]])
started <- Sys.time()
con <- dbConnect(SQLite(), args[[2]])
initExtension(con, "series")
invisible(dbExecute(con, "PRAGMA synchronous=0"))
# lapply, not a loop at top level, which would load R's byte compiler.
invisible(lapply(statements[nzchar(statements)], dbExecute, conn = con))
invisible(dbExecute(con, "PRAGMA synchronous=2"))
invisible(dbExecute(con, "PRAGMA journal_mode= DELETE"))
dbDisconnect(con)
report(as.numeric(difftime(Sys.time(), started, units = "secs")))
