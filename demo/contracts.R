# Expands a table of contracts (each starting on a day of 2024 and running up
# to 60 calendar days, with a region, a product and two amounts) into one row
# per contract day, reads the days back as dates, totals them per day and month,
# and checks that the amounts still add up. Usage: Rscript contracts.R
# [database path]; the daily revenue is drawn beside the database, as PNG.
library(quorvane)

args <- commandArgs(trailingOnly = TRUE)
path <- if (length(args) > 0) args[[1]] else file.path(tempdir(), "contracts.sqlite")
dir.create(dirname(path), recursive = TRUE, showWarnings = FALSE)
unlink(path)

set.seed(42)
n <- 5000
first_day <- as.Date("2024-01-01") + sample(0:365, n, replace = TRUE)
contracts <- data.frame(
  id = sprintf("K-%05d", seq_len(n)),
  first_day = first_day,
  last_day = first_day + sample(0:59, n, replace = TRUE),
  region = sample(c("north", "south", "east", "west"), n, replace = TRUE),
  product = sprintf("P-%03d", sample(1:120, n, replace = TRUE)),
  revenue = round(runif(n, 100, 50000), 2),
  cost = round(runif(n, 50, 30000), 2)
)
# With extended_types, RSQLite declares Date columns DATE and reads them back
# as Date; the expansion declares its day column as the first day's.
con <- DBI::dbConnect(RSQLite::SQLite(), path, extended_types = TRUE)
DBI::dbWriteTable(con, "contracts", contracts)

started <- Sys.time()
rows <- expand_table(con, "contracts", "contract_days", "first_day", "last_day", "day",
                     copy_cols = c("region", "product"), exp_cols = c("revenue", "cost"))
seconds <- as.numeric(difftime(Sys.time(), started, units = "secs"))

query <- function(sql) DBI::dbGetQuery(con, sql)
cat(sprintf("Source rows:  %d contracts (table contracts)\n",
            query("SELECT count(*) AS n FROM contracts")$n))
cat(sprintf("Output rows:  %d contract days (table contract_days)\n", rows))
cat(sprintf("Time:         %.3f s (%s rows per second)\n", seconds,
            format(round(rows / seconds), big.mark = ",")))

cat("\nContract K-00001 in the source:\n")
print(query("SELECT * FROM contracts WHERE id = 'K-00001'"), row.names = FALSE)
cat("\nIts first output rows (each day carries its share of the amounts):\n")
print(query("SELECT * FROM contract_days WHERE rid = 'K-00001' ORDER BY id LIMIT 5"),
      row.names = FALSE)

daily <- query("SELECT day, total(revenue) AS revenue FROM contract_days GROUP BY day ORDER BY day")
cat(sprintf("\nDays: %s to %s, read back as %s; 29 February carries %.2f of revenue.\n",
            min(daily$day), max(daily$day), class(daily$day),
            daily$revenue[daily$day == as.Date("2024-02-29")]))
monthly <- tapply(daily$revenue, format(daily$day, "%Y-%m"), sum)
cat("Revenue per month:\n")
print(data.frame(month = names(monthly), revenue = round(as.vector(monthly), 2)),
      row.names = FALSE)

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

if (capabilities("png")) {
  chart <- sub("\\.[^.]*$", "", path)
  chart <- paste0(chart, "-daily.png")
  grDevices::png(chart, width = 900, height = 400)
  graphics::plot(daily$day, daily$revenue, type = "h", col = "grey40", xlab = "day",
                 ylab = "revenue per day", main = "Daily revenue of the contracts")
  grDevices::dev.off()
  cat(sprintf("\nChart:    %s\n", normalizePath(chart)))
}
cat(sprintf("Database: %s\n", normalizePath(path)))
if (!ok) quit(status = 1)
