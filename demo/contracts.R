# Expands a table of contracts (each running from a first to a last day, with a
# region, a product and two amounts) into one row per contract day, and checks
# that the amounts still add up. Usage: Rscript contracts.R [database path]
library(quorvane)

args <- commandArgs(trailingOnly = TRUE)
path <- if (length(args) > 0) args[[1]] else file.path(tempdir(), "contracts.sqlite")
dir.create(dirname(path), recursive = TRUE, showWarnings = FALSE)
unlink(path)

set.seed(42)
n <- 5000
first_day <- sample(1:365, n, replace = TRUE)
contracts <- data.frame(
  id = seq_len(n),
  first_day = first_day,
  last_day = first_day + sample(0:59, n, replace = TRUE),
  region = sample(c("north", "south", "east", "west"), n, replace = TRUE),
  product = sprintf("P-%03d", sample(1:120, n, replace = TRUE)),
  revenue = round(runif(n, 100, 50000), 2),
  cost = round(runif(n, 50, 30000), 2)
)
con <- DBI::dbConnect(RSQLite::SQLite(), path)
DBI::dbWriteTable(con, "contracts", contracts)
DBI::dbDisconnect(con)

started <- Sys.time()
rows <- expand_table(path, "contracts", "contract_days", "first_day", "last_day", "day",
                     copy_cols = c("region", "product"), copy_types = c("TEXT", "TEXT"),
                     exp_cols = c("revenue", "cost"))
seconds <- as.numeric(difftime(Sys.time(), started, units = "secs"))

cat(sprintf("Source rows:      %d contracts\n", n))
cat(sprintf("Output rows:      %d contract days\n", rows))
cat(sprintf("Time:             %.3f s (%.0f rows per second)\n", seconds, rows / seconds))

con <- DBI::dbConnect(RSQLite::SQLite(), path)
cat("\nFirst output rows:\n")
print(DBI::dbGetQuery(con, "SELECT * FROM contract_days ORDER BY id LIMIT 6"), row.names = FALSE)

cat("\nSums kept:\n")
out <- DBI::dbGetQuery(con, "SELECT sum(revenue) AS revenue, sum(cost) AS cost FROM contract_days")
DBI::dbDisconnect(con)
ok <- TRUE
for (col in c("revenue", "cost")) {
  before <- sum(contracts[[col]])
  after <- out[[col]]
  kept <- isTRUE(all.equal(before, after, tolerance = 1e-9))
  ok <- ok && kept
  cat(sprintf("  %-8s source %.2f  output %.2f  %s\n", col, before, after,
              if (kept) "kept" else "DIFFERENT"))
}
cat(sprintf("\nDatabase: %s (tables contracts and contract_days)\n", path))
if (!ok) quit(status = 1)
