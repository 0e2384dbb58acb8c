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
                     copy_cols = c("region", "product"), exp_cols = c("revenue", "cost"))
seconds <- as.numeric(difftime(Sys.time(), started, units = "secs"))

con <- DBI::dbConnect(RSQLite::SQLite(), path)
query <- function(sql) DBI::dbGetQuery(con, sql)
cat(sprintf("Source rows:  %d contracts (table contracts)\n",
            query("SELECT count(*) AS n FROM contracts")$n))
cat(sprintf("Output rows:  %d contract days (table contract_days)\n", rows))
cat(sprintf("Time:         %.3f s (%s rows per second)\n", seconds,
            format(round(rows / seconds), big.mark = ",")))

cat("\nContract 1 in the source:\n")
print(query("SELECT * FROM contracts WHERE id = 1"), row.names = FALSE)
cat("\nIts first output rows (each day carries its share of the amounts):\n")
print(query("SELECT * FROM contract_days WHERE rid = 1 ORDER BY id LIMIT 5"), row.names = FALSE)

cat("\nSums preserved (source, output, relative difference):\n")
ok <- TRUE
for (col in c("revenue", "cost")) {
  sums <- query(sprintf(
    "SELECT (SELECT total(\"%1$s\") FROM contracts) AS source,
            (SELECT total(\"%1$s\") FROM contract_days) AS output", col))
  difference <- abs(sums$output - sums$source) / abs(sums$source)
  kept <- difference <= 1e-9
  ok <- ok && kept
  cat(sprintf("  %-8s %16.2f %16.2f %9.1e  %s\n", col, sums$source, sums$output, difference,
              if (kept) "kept" else "DIFFERENT"))
}
DBI::dbDisconnect(con)
cat(sprintf("\nDatabase: %s\n", normalizePath(path)))
if (!ok) quit(status = 1)
