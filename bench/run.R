# The benchmark runner. For every size it generates one source file; in every
# round it runs each approach in a fresh process on a fresh copy of that file
# (expand_table() and the floor back to back, the order rotating from round to
# round), then checks each output against the source and against the floor's. Only when every check of
# every run has passed does it print the comparison and the scaling table.
#
# Usage: Rscript run.R --bench DIR --bin DIR --work DIR [--scratch DIR]
#                      [--rounds 3] [--size 100000] [--sizes 25000,100000,200000]
# --size is the source size of the comparison of all approaches; --sizes are
# the three sizes of the scaling table (expand_table() and the floor). The
# sources are kept in --work; the copies that the runs write go to --scratch
# (default: --work), removed after each round's checks.
suppressPackageStartupMessages(library(DBI))

opt <- list(rounds = "3", size = "100000", sizes = "25000,100000,200000")
args <- commandArgs(trailingOnly = TRUE)
while (length(args) > 0) {
  key <- sub("^--", "", args[[1]])
  if (length(args) < 2 || !startsWith(args[[1]], "--")) stop("bad argument: ", args[[1]])
  opt[[key]] <- args[[2]]
  args <- args[-(1:2)]
}
for (key in c("bench", "bin", "work")) if (is.null(opt[[key]])) stop("--", key, " is required")
rounds <- as.integer(opt$rounds)
main_size <- as.integer(opt$size)
scale_sizes <- sort(as.integer(strsplit(opt$sizes, ",")[[1]]))
if (rounds < 1 || is.na(main_size) || anyNA(scale_sizes)) stop("bad --rounds, --size or --sizes")
sizes <- sort(unique(c(main_size, scale_sizes)))
if (is.null(opt$scratch)) opt$scratch <- opt$work
for (dir in c(opt$work, opt$scratch)) dir.create(dir, recursive = TRUE, showWarnings = FALSE)
rscript <- file.path(R.home("bin"), "Rscript")

approaches <- list(
  quorvane = list(label = "expand_table() (quorvane, R)", r = "quorvane",
                  cmd = rscript, args = function(db) c(file.path(opt$bench, "quorvane.R"), opt$bench, db)),
  floor = list(label = "row-by-row floor (C++, C API)", r = NA,
               cmd = file.path(opt$bin, "floor"), args = function(db) db),
  sql_numbers = list(label = "SQL: INSERT ... SELECT, numbers table", r = NA,
                     cmd = file.path(opt$bin, "sql_variant"),
                     args = function(db) c(db, file.path(opt$bench, "sql", "numbers.sql"))),
  sql_cte = list(label = "SQL: INSERT ... SELECT, recursive CTE", r = NA,
                 cmd = file.path(opt$bin, "sql_variant"),
                 args = function(db) c(db, file.path(opt$bench, "sql", "cte.sql"))),
  peer = list(label = "R in memory (RSQLite + data.table)", r = "peer",
              cmd = rscript, args = function(db) c(file.path(opt$bench, "peer.R"), opt$bench, db))
)
# Approaches whose ids follow expand_table()'s order: compared row by row with the floor.
same_order <- c("quorvane", "sql_numbers", "peer")

run_process <- function(cmd, args) {
  out <- suppressWarnings(system2(cmd, args, stdout = TRUE, stderr = TRUE))
  status <- attr(out, "status")
  line <- grep("^RESULT ", out, value = TRUE)
  if ((!is.null(status) && status != 0) || length(line) != 1) {
    stop("run failed: ", cmd, " ", paste(args, collapse = " "), "\n", paste(out, collapse = "\n"))
  }
  c(seconds = as.numeric(sub(".*seconds=([0-9.]+).*", "\\1", line)),
    peak_kb = as.numeric(sub(".*peak_kb=([0-9]+).*", "\\1", line)),
    # The count that expand_table() returned, where the approach reports one.
    rows = if (grepl("rows=", line)) as.numeric(sub(".*rows=([0-9]+).*", "\\1", line)) else NA)
}

# Everything that the checks compare; integer figures as text, so that no
# 64-bit sum passes through a double.
summarise <- function(db) {
  con <- dbConnect(RSQLite::SQLite(), db)
  on.exit(dbDisconnect(con))
  dbGetQuery(con, "
    SELECT CAST(count(*) AS TEXT) AS rows, CAST(count(DISTINCT rid) AS TEXT) AS rids,
           CAST(min(id) AS TEXT) AS min_id, CAST(max(id) AS TEXT) AS max_id,
           CAST(sum(pos) AS TEXT) AS sum_pos, CAST(sum(rid * pos) AS TEXT) AS sum_rid_pos,
           CAST(sum(code) AS TEXT) AS sum_code, CAST(sum(length(region)) AS TEXT) AS sum_region,
           CAST(sum(typeof(id) <> 'integer') + sum(typeof(rid) <> 'integer') +
                sum(typeof(pos) <> 'integer') + sum(typeof(region) <> 'text') +
                sum(typeof(code) <> 'integer') + sum(typeof(amount) <> 'real') +
                sum(typeof(weight) <> 'real') AS TEXT) AS wrong_types,
           total(amount) AS amount, total(weight) AS weight
    FROM expanded")
}

source_summary <- function(db) {
  con <- dbConnect(RSQLite::SQLite(), db)
  on.exit(dbDisconnect(con))
  dbGetQuery(con, "
    SELECT CAST(sum(last_pos - first_pos + 1) AS TEXT) AS rows, CAST(count(*) AS TEXT) AS rids,
           total(amount) AS amount, total(weight) AS weight FROM src")
}

close_enough <- function(a, b) abs(a - b) <= 1e-9 * max(abs(a), abs(b))

# Rows of db that differ from the floor's row with the same id.
rows_differing <- function(db, floor_db) {
  con <- dbConnect(RSQLite::SQLite(), db)
  on.exit(dbDisconnect(con))
  dbExecute(con, "ATTACH DATABASE ? AS f", params = list(floor_db))
  dbGetQuery(con, "
    SELECT CAST(count(*) AS TEXT) AS n FROM expanded AS q LEFT JOIN f.expanded AS r ON r.id = q.id
    WHERE r.id IS NULL OR q.rid IS NOT r.rid OR q.pos IS NOT r.pos OR q.region IS NOT r.region
       OR q.code IS NOT r.code
       OR abs(q.amount - r.amount) > 1e-12 * abs(r.amount)
       OR abs(q.weight - r.weight) > 1e-12 * abs(r.weight)")$n
}

check_outputs <- function(size, round, files, src) {
  floor_sum <- summarise(files[["floor"]])
  stopifnot(floor_sum$rows == src$rows, floor_sum$rids == src$rids, floor_sum$min_id == "1",
            floor_sum$max_id == src$rows, floor_sum$wrong_types == "0",
            close_enough(floor_sum$amount, src$amount), close_enough(floor_sum$weight, src$weight))
  for (name in setdiff(names(files), "floor")) {
    got <- summarise(files[[name]])
    exact <- c("rows", "rids", "min_id", "max_id", "sum_pos", "sum_rid_pos", "sum_code",
               "sum_region", "wrong_types")
    bad <- exact[unlist(got[exact]) != unlist(floor_sum[exact])]
    for (col in c("amount", "weight")) if (!close_enough(got[[col]], floor_sum[[col]])) bad <- c(bad, col)
    if (round == 1 && name %in% same_order) {
      differing <- rows_differing(files[[name]], files[["floor"]])
      if (differing != "0") bad <- c(bad, paste(differing, "rows differ from the floor's"))
    }
    if (length(bad) > 0) {
      stop(sprintf("size %d, round %d: %s does not match the floor: %s", size, round, name,
                   paste(bad, collapse = ", ")))
    }
  }
  as.numeric(floor_sum$rows)
}

results <- data.frame()
idle <- data.frame()
output_rows <- c()
checked <- 0L
started <- Sys.time()
for (size in sizes) {
  src_db <- file.path(opt$work, sprintf("source_%d.sqlite", size))
  if (!file.exists(src_db)) {
    out <- system2(rscript, c(file.path(opt$bench, "generate.R"), src_db, size), stdout = TRUE)
    if (!is.null(attr(out, "status"))) stop("generation failed: ", paste(out, collapse = "\n"))
  }
}
for (round in seq_len(rounds)) {
  for (kind in c("quorvane", "peer")) {
    r <- run_process(rscript, c(file.path(opt$bench, "idle.R"), opt$bench, kind))
    idle <- rbind(idle, data.frame(kind = kind, round = round, peak_kb = r[["peak_kb"]]))
  }
  for (size in sizes) {
    src_db <- file.path(opt$work, sprintf("source_%d.sqlite", size))
    src <- source_summary(src_db)
    # expand_table() and the floor run back to back (which one first alternates),
    # so that each round also gives a ratio of two runs close in time; the
    # other approaches rotate around that pair.
    pair <- if (round %% 2 == 1) c("quorvane", "floor") else c("floor", "quorvane")
    slots <- c(list(pair), if (size == main_size) as.list(setdiff(names(approaches), pair)))
    shift <- (round - 1) %% length(slots)
    order <- unlist(slots[(seq_along(slots) + shift - 1L) %% length(slots) + 1L])
    files <- c()
    for (name in order) {
      db <- file.path(opt$scratch, sprintf("run_%s.sqlite", name))
      unlink(c(db, paste0(db, "-journal")))
      file.copy(src_db, db)
      a <- approaches[[name]]
      r <- run_process(a$cmd, a$args(db))
      files[[name]] <- db
      if (!is.na(r[["rows"]]) && r[["rows"]] != as.numeric(src$rows)) {
        stop(sprintf("size %d, round %d: %s returned %.0f rows, the source gives %s", size, round,
                     name, r[["rows"]], src$rows))
      }
      results <- rbind(results, data.frame(size = size, round = round, approach = name,
                                           seconds = r[["seconds"]], peak_kb = r[["peak_kb"]]))
    }
    output_rows[[as.character(size)]] <- check_outputs(size, round, files, src)
    checked <- checked + length(files)
    unlink(unlist(files))
    cat(sprintf("  round %d, %d source rows: %s checked\n", round, size,
                paste(order, collapse = ", ")))
  }
}
cat(sprintf("\nAll %d outputs checked (row count, distinct rid, ids, positions, copy values, types,",
            checked),
    "\nsums of the expansion columns within 1e-9 relative; round 1 also row by row against the floor).\n")

mb <- function(kb) kb / 1024
idle_kb <- tapply(idle$peak_kb, idle$kind, median)
summary_of <- function(size, name) {
  rows <- results[results$size == size & results$approach == name, ]
  a <- approaches[[name]]
  peak <- max(rows$peak_kb)
  list(median = median(rows$seconds), min = min(rows$seconds), max = max(rows$seconds),
       peak = peak, above = if (is.na(a$r)) NA else peak - idle_kb[[a$r]])
}
# expand_table()'s time over the floor's in each round (the two ran back to back).
paired_ratios <- function(size) {
  q <- results[results$size == size & results$approach == "quorvane", ]
  f <- results[results$size == size & results$approach == "floor", ]
  q$seconds[order(q$round)] / f$seconds[order(f$round)]
}
fmt_above <- function(kb) if (is.na(kb)) "-" else sprintf("%.1f", mb(kb))

n_out <- output_rows[[as.character(main_size)]]
floor_main <- summary_of(main_size, "floor")
cat(sprintf("\nComparison: %d source rows, %.0f output rows, %d rounds, %d cores, SQLite %s\n",
            main_size, n_out, rounds, parallel::detectCores(), RSQLite::rsqliteVersion()[[2]]))
cat(sprintf("Run files in %s\n", opt$scratch))
cat(sprintf("Idle R peak RSS: %.1f MB with quorvane loaded, %.1f MB with DBI, RSQLite and data.table\n\n",
            mb(idle_kb[["quorvane"]]), mb(idle_kb[["peer"]])))
cat(sprintf("%-40s %9s %15s %12s %9s %13s %14s\n", "approach", "median s", "rows/s",
            "min-max s", "vs floor", "peak RSS MB", "above idle MB"))
for (name in names(approaches)) {
  s <- summary_of(main_size, name)
  cat(sprintf("%-40s %9.3f %15s %12s %8.2fx %13.1f %14s\n", approaches[[name]]$label, s$median,
              format(round(n_out / s$median), big.mark = ","), sprintf("%.2f-%.2f", s$min, s$max),
              s$median / floor_main$median, mb(s$peak), fmt_above(s$above)))
}

pr <- paired_ratios(main_size)
cat(sprintf("\nexpand_table() / floor within each round (run back to back): %s; median %.3f\n",
            paste(sprintf("%.3f", pr), collapse = ", "), median(pr)))
cat("Seconds per round:\n")
for (name in names(approaches)) {
  rows <- results[results$size == main_size & results$approach == name, ]
  cat(sprintf("  %-12s %s\n", name, paste(sprintf("%.3f", rows$seconds[order(rows$round)]),
                                          collapse = "  ")))
}

cat(sprintf("\nScaling: expand_table() and the floor, %d rounds each\n\n", rounds))
cat(sprintf("%-11s %12s %-9s %9s %14s %9s %14s %13s %14s\n", "source rows", "output rows",
            "approach", "median s", "ns/output row", "vs first", "best round ns", "peak RSS MB",
            "above idle MB"))
per_row <- list()
best_per_row <- list()
for (name in c("quorvane", "floor")) {
  for (size in scale_sizes) {
    s <- summary_of(size, name)
    n <- output_rows[[as.character(size)]]
    per_row[[name]] <- c(per_row[[name]], s$median / n * 1e9)
    best_per_row[[name]] <- c(best_per_row[[name]], s$min / n * 1e9)
    cat(sprintf("%-11s %12s %-9s %9.3f %14.1f %8.2fx %14.1f %13.1f %14s\n",
                format(size, big.mark = ","), format(n, big.mark = ","), name, s$median,
                s$median / n * 1e9, per_row[[name]][[length(per_row[[name]])]] / per_row[[name]][[1]],
                s$min / n * 1e9, mb(s$peak), fmt_above(s$above)))
  }
}

q_main <- summary_of(main_size, "quorvane")
above <- sapply(scale_sizes, function(size) summary_of(size, "quorvane")$above)
spread <- max(per_row$quorvane) / min(per_row$quorvane) - 1
best_spread <- max(best_per_row$quorvane) / min(best_per_row$quorvane) - 1
cat("\nTargets:\n")
cat(sprintf("  expand_table() / floor, medians at %d source rows: %.3f (target <= 1.10) %s;",
            main_size, q_main$median / floor_main$median,
            if (q_main$median / floor_main$median <= 1.10) "met" else "MISSED"),
    sprintf("median of the paired rounds: %.3f\n", median(pr)))
cat(sprintf("  expand_table() peak above idle R, largest over sizes: %.1f MB (target <= 20) %s\n",
            mb(max(above)), if (mb(max(above)) <= 20) "met" else "MISSED"))
cat(sprintf("  expand_table() cost per output row, spread over sizes: %.1f%% (target <= 15%%) %s;",
            100 * spread, if (spread <= 0.15) "met" else "MISSED"),
    sprintf("best rounds: %.1f%%\n", 100 * best_spread))
cat(sprintf("Benchmark time: %.0f s\n", as.numeric(difftime(Sys.time(), started, units = "secs"))))
