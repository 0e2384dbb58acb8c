# The benchmark's six shapes at a small size for one build of the package
# (scripts/test-sqlite-matrix): method "bulk" and generate_series through
# RSQLite back to back, three rounds, each output checked row by row against
# the other's. Fails when a run had SQLite prepare its statements again more
# often than once each: what a plan that depends on a bound value does to a
# statement that runs once per chunk of rows.
# Usage: Rscript matrix.R BENCH_DIR SOURCES_DIR OUTPUT_ROWS SCRATCH_DIR
args <- commandArgs(trailingOnly = TRUE)
bench <- args[[1]]
sources <- args[[2]]
size <- args[[3]]
scratch <- args[[4]]
source(file.path(bench, "outputs.R"))
rscript <- file.path(R.home("bin"), "Rscript")
dir.create(scratch, recursive = TRUE, showWarnings = FALSE)
shapes <- c("1", "5", "25", "200", "lognormal", "contracts")
rounds <- 3

# One run in a fresh process on a fresh copy of the source: its seconds and
# the statement counts that a verbose expand_table() prints.
run <- function(shape, script, flags = character()) {
  db <- file.path(scratch, sprintf("%s_%s.sqlite", shape, sub("[.]R$", "", script)))
  unlink(c(db, paste0(db, "-journal")))
  file.copy(file.path(sources, sprintf("%s_%s.sqlite", shape, size)), db)
  out <- suppressWarnings(system2(rscript, c(file.path(bench, script), bench, db, flags),
                                  stdout = TRUE, stderr = TRUE))
  result <- grep("^RESULT ", out, value = TRUE)
  if (!is.null(attr(out, "status")) || length(result) != 1) {
    stop(shape, ", ", script, " failed:\n", paste(out, collapse = "\n"))
  }
  pattern <- "Statements: ([0-9]+), runs: ([0-9]+), prepared again by SQLite: ([0-9]+)"
  counts <- regmatches(out, regexec(pattern, out))
  counts <- as.numeric(unlist(Filter(length, counts))[-1])
  list(db = db, seconds = as.numeric(sub(".*seconds=([0-9.]+).*", "\\1", result)),
       statements = counts[1], runs = counts[2], reprepares = counts[3])
}

con <- DBI::dbConnect(RSQLite::SQLite(), ":memory:")
series_version <- DBI::dbGetQuery(con, "SELECT sqlite_version() AS v")$v
DBI::dbDisconnect(con)
invisible(loadNamespace("quorvane"))
own <- .Call("sqlite_library_version", PACKAGE = "quorvane")
cat(sprintf("%s output rows per shape, %d rounds; quorvane on SQLite %d.%d.%d, %s %s\n",
            format(as.numeric(size), big.mark = ","), rounds, own %/% 1000000,
            own %/% 1000 %% 1000, own %% 1000, "generate_series on RSQLite's SQLite",
            series_version))
cat(sprintf("%-10s %9s %9s %7s %11s %11s %9s\n", "shape", "bulk s", "series s", "ratio",
            "statements", "runs", "again"))
failures <- character()
for (shape in shapes) {
  times <- NULL
  for (round in seq_len(rounds)) {
    bulk <- run(shape, "quorvane.R", c("method=bulk", "progress=FALSE", "verbose=TRUE"))
    series <- run(shape, "series.R")
    differ <- rows_differing(bulk$db, series$db, exact = FALSE)
    if (differ != "0") failures <- c(failures, sprintf("%s: %s rows differ", shape, differ))
    times <- rbind(times, c(bulk$seconds, series$seconds))
    unlink(c(bulk$db, series$db))
  }
  if (bulk$reprepares > bulk$statements) {
    again <- "%s: SQLite prepared the statements again %.0f times in %.0f runs"
    failures <- c(failures, sprintf(again, shape, bulk$reprepares, bulk$runs))
  }
  medians <- apply(times, 2, median)
  cat(sprintf("%-10s %9.3f %9.3f %6.2fx %11.0f %11.0f %9.0f\n", shape, medians[[1]], medians[[2]],
              medians[[1]] / medians[[2]], bulk$statements, bulk$runs, bulk$reprepares))
}
if (length(failures) > 0) stop(paste(failures, collapse = "\n"))
