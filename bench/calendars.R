# The calendar benchmark: expand_table() on dates against the SQL that a user
# writes for the same table through RSQLite, in the same rounds. Sources:
# stays (mean 30 days) and contracts (1 to 365 days), as ISO text and as DATE
# columns; the default call by day, and monthly units against days grouped
# by month. The SQL is generate_series (RSQLite's extension) with date().
# Usage: Rscript bench/calendars.R [OUTPUT_ROWS] [ROUNDS] [WORK_DIR]
args <- commandArgs(TRUE)
output_rows <- if (length(args) >= 1) as.numeric(args[[1]]) else 2e6
rounds <- if (length(args) >= 2) as.integer(args[[2]]) else 3
work <- if (length(args) >= 3) args[[3]] else tempdir()
dir.create(work, showWarnings = FALSE, recursive = TRUE)
suppressPackageStartupMessages(library(quorvane))

make_source <- function(lengths, declared) {
  set.seed(1)
  n <- length(lengths)
  first <- as.Date("2015-01-01") + sample.int(3000, n, replace = TRUE)
  data <- data.frame(id = seq_len(n), b = first, e = first + lengths - 1,
                     amt = round(runif(n, 10, 1000), 2))
  path <- file.path(work, sprintf("calendar-%s-%d.sqlite", declared, n))
  unlink(path)
  con <- DBI::dbConnect(RSQLite::SQLite(), path, extended_types = declared == "DATE")
  on.exit(DBI::dbDisconnect(con))
  if (declared == "TEXT") {
    data$b <- format(data$b)
    data$e <- format(data$e)
  }
  DBI::dbWriteTable(con, "src", data)
  path
}

# The SQL of a day expansion; monthly: its days grouped by month.
day_sql <- function(declared) {
  if (declared == "TEXT") {
    span <- "CAST(julianday(s.e) - julianday(s.b) AS INTEGER)"
    day <- "date(s.b, '+' || g.value || ' days')"
  } else {
    span <- "(s.e - s.b)"
    day <- "(s.b + g.value)"
  }
  sprintf(paste("SELECT s.id AS rid, %s AS day, s.amt / (%s + 1) AS amt FROM src AS s,",
                "generate_series(0, %s) AS g"), day, span, span)
}

sql_runs <- list(
  day = function(declared) paste("CREATE TABLE out AS", day_sql(declared)),
  month = function(declared) {
    month <- if (declared == "TEXT") "strftime('%Y-%m-01', day)" else
      "CAST(julianday(date(day * 86400, 'unixepoch', 'start of month')) - 2440587.5 AS INTEGER)"
    paste("CREATE TABLE out AS SELECT rid,", month, "AS month, count(*) AS days,",
          "sum(amt) AS amt FROM (", day_sql(declared), ") GROUP BY rid, month")
  })

timed <- function(path, run) {
  copy <- paste0(path, ".run")
  file.copy(path, copy, overwrite = TRUE)
  on.exit(unlink(copy))
  gc()
  unname(system.time(run(copy))[["elapsed"]])
}

results <- list()
sources <- list(stays = function(n) pmax(1, round(rexp(n, 1 / 30))),
                contracts = function(n) sample.int(365, n, replace = TRUE))
for (name in names(sources)) {
  set.seed(2)
  probe <- sources[[name]](1e5)
  lengths <- sources[[name]](round(output_rows / mean(probe)))
  for (declared in c("TEXT", "DATE")) {
    path <- make_source(lengths, declared)
    for (unit in c("day", "month")) {
      times <- matrix(NA_real_, rounds, 2, dimnames = list(NULL, c("quorvane", "sql")))
      for (round in seq_len(rounds)) {
        times[round, "quorvane"] <- timed(path, function(copy) {
          expand_table(copy, "src", "out", "b", "e", "day", exp_cols = "amt", unit = unit,
                       progress = FALSE)
        })
        times[round, "sql"] <- timed(path, function(copy) {
          con <- DBI::dbConnect(RSQLite::SQLite(), copy)
          on.exit(DBI::dbDisconnect(con))
          RSQLite::initExtension(con, "series")
          DBI::dbExecute(con, sql_runs[[unit]](declared))
        })
      }
      medians <- apply(times, 2, stats::median)
      results[[length(results) + 1]] <- data.frame(
        source = name, bounds = declared, unit = unit, output_days = sum(lengths),
        quorvane_s = medians[["quorvane"]], sql_s = medians[["sql"]],
        ratio = round(medians[["quorvane"]] / medians[["sql"]], 2))
    }
  }
}
print(do.call(rbind, results), row.names = FALSE)
