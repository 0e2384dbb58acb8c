# The benchmark runner. For every shape of source (a fixed range length in
# positions per source row, or a skewed mix of lengths, see generate.R) it
# generates one source that gives the same number of output rows; in every
# round it runs each approach in a fresh process on a fresh copy of that
# source (expand_table() and the floor back to back, the "bulk" method and
# generate_series back to back, the order rotating from round to round), then
# checks each output against the source, the floor's and, for the "bulk"
# method, the "rows" method's. Only when every check of every run has passed
# does it print the tables and draw the chart.
#
# Usage: Rscript run.R --bench DIR --bin DIR --work DIR [--scratch DIR] [--chart PNG]
#          [--table TXT] [--rounds 3] [--size 2500000] [--lengths 1,5,25,200]
#          [--mixes lognormal,contracts] [--sizes A,B,C]
# --size is the number of output rows of every shape; --mixes "" leaves the
# mixes out; --sizes adds a scaling table of expand_table() and the floor at
# the default range length (25) over those output row counts. The sources are kept in --work; the
# copies that the runs write go to --scratch (default: --work), removed after
# each round's checks.
suppressPackageStartupMessages(library(DBI))

opt <- list(rounds = "3", size = "2500000", lengths = "1,5,25,200", mixes = "lognormal,contracts",
            sizes = "")
args <- commandArgs(trailingOnly = TRUE)
while (length(args) > 0) {
  key <- sub("^--", "", args[[1]])
  if (length(args) < 2 || !startsWith(args[[1]], "--")) stop("bad argument: ", args[[1]])
  opt[[key]] <- args[[2]]
  args <- args[-(1:2)]
}
for (key in c("bench", "bin", "work")) if (is.null(opt[[key]])) stop("--", key, " is required")
source(file.path(opt$bench, "outputs.R"))
int_list <- function(text) sort(unique(as.numeric(strsplit(text, ",")[[1]])))
rounds <- as.integer(opt$rounds)
main_size <- as.numeric(opt$size)
lengths <- int_list(opt$lengths)
mixes <- if (nzchar(opt$mixes)) strsplit(opt$mixes, ",")[[1]] else character()
scale_sizes <- if (nzchar(opt$sizes)) int_list(opt$sizes) else numeric(0)
if (is.na(rounds) || rounds < 1 || is.na(main_size) || main_size < 1 || anyNA(lengths) ||
    any(lengths < 1) || anyNA(scale_sizes) || !all(mixes %in% c("lognormal", "contracts"))) {
  stop("bad --rounds, --size, --lengths, --mixes or --sizes")
}
# A source's shape as generate.R takes it: a range length or a mix's name.
shapes <- c(as.character(lengths), mixes)
# The source of the progress, pre-pass and scaling runs.
default_shape <- as.character(if (25 %in% lengths) 25 else lengths[[ceiling(length(lengths) / 2)]])
shape_label <- function(shape) {
  ifelse(shape %in% mixes, shape, paste(shape, "pos/row"))
}
if (is.null(opt$scratch)) opt$scratch <- opt$work
for (dir in c(opt$work, opt$scratch)) dir.create(dir, recursive = TRUE, showWarnings = FALSE)
rscript <- file.path(R.home("bin"), "Rscript")

# What this build of the package offers; each missing part is left out with a note.
expand_formals <- names(formals(quorvane::expand_table))
has_bulk <- "method" %in% expand_formals
has_progress <- "progress" %in% expand_formals
has_survey <- exists("source_survey", envir = asNamespace("quorvane"), inherits = FALSE)

quorvane_args <- function(method, progress = FALSE) {
  flags <- c(if (has_bulk) paste0("method=", method),
             if (has_progress) paste0("progress=", progress))
  function(db, n) c(file.path(opt$bench, "quorvane.R"), opt$bench, db, flags)
}
sql_args <- function(file) function(db, n) c(db, file.path(opt$bench, "sql", file), sprintf("%.0f", n))
r_args <- function(script) function(db, n) c(file.path(opt$bench, script), opt$bench, db)
sql_variant <- file.path(opt$bin, "sql_variant")
# check: "limit" (row count, ids and types only: its rows are constants),
# "sums" (sums and types against the floor's), "floor_rows" (also row by row
# against the floor in the first round), "rows_method" (also row by row, every
# round and bit for bit, against the "rows" method's output). shown: in the
# tables and the chart; the progress runs only give the bar's cost. only: the
# shapes that the approach runs on (NULL: all).
approach <- function(label, cmd, args, r = NA, check = "sums", shown = TRUE, only = NULL) {
  list(label = label, cmd = cmd, args = args, r = r, check = check, shown = shown, only = only)
}
approaches <- list(
  raw_append = approach("raw-append limit (SQL, constant rows)", sql_variant, sql_args("append.sql"),
                        check = "limit"),
  # At one position per row the expansion is a copy of the source: no
  # approach that reads every source row can be faster.
  sql_copy = if ("1" %in% shapes) {
    approach("plain-copy limit (SQL, 1 pos/row only)", sql_variant, sql_args("copy.sql"),
             check = "floor_rows", only = "1")
  },
  rows = approach(if (has_bulk) "expand_table(), method \"rows\"" else "expand_table() (quorvane, R)",
                  rscript, quorvane_args("rows"), r = "quorvane", check = "floor_rows"),
  bulk = if (has_bulk) {
    approach("expand_table(), method \"bulk\"", rscript, quorvane_args("bulk"), r = "quorvane",
             check = "rows_method")
  },
  floor = approach("row-by-row floor (C++, C API)", file.path(opt$bin, "floor"),
                   function(db, n) db),
  sql_numbers = approach("SQL: INSERT ... SELECT, numbers table", sql_variant,
                         sql_args("numbers.sql"), check = "floor_rows"),
  sql_series = approach("SQL: INSERT ... SELECT, generate_series", rscript, r_args("series.R"),
                        r = "rsqlite", check = "floor_rows"),
  # The same SQL on the system's SQLite, which the package uses; RSQLite
  # brings its own build (with lookaside memory, which Debian's lacks).
  sql_series_system = approach("SQL: generate_series, system SQLite", file.path(opt$bench, "series_shell.sh"),
                               function(db, n) c(opt$bench, db), check = "floor_rows"),
  sql_cte = approach("SQL: INSERT ... SELECT, recursive CTE", sql_variant, sql_args("cte.sql")),
  peer = approach("R in memory (RSQLite + data.table)", rscript, r_args("peer.R"), r = "peer",
                  check = "floor_rows"),
  rows_progress = if (has_progress) {
    approach("rows, progress = TRUE", rscript, quorvane_args("rows", TRUE), r = "quorvane",
             shown = FALSE, only = default_shape)
  },
  bulk_progress = if (has_progress && has_bulk) {
    approach("bulk, progress = TRUE", rscript, quorvane_args("bulk", TRUE), r = "quorvane",
             check = "rows_method", shown = FALSE, only = intersect(c("1", default_shape), shapes))
  }
)
approaches <- Filter(Negate(is.null), approaches)
shown <- names(Filter(function(a) a$shown, approaches))
methods <- intersect(c("rows", "bulk"), names(approaches))
# Runs kept next to each other in a round, so that their ratio compares two
# runs close in time; their order flips from round to round.
groups <- list(c("rows_progress", "rows", "floor"),
               c("bulk_progress", "bulk", "sql_series", "sql_series_system", "sql_copy"))

# Every source: the shapes at the main size, and the scaling sizes.
cases <- rbind(data.frame(shape = shapes, size = main_size, main = TRUE),
               data.frame(shape = rep(default_shape, length(scale_sizes)), size = scale_sizes,
                          main = rep(FALSE, length(scale_sizes))))
cases <- cases[!duplicated(cases[c("shape", "size")]), ]
source_path <- function(shape, size) {
  file.path(opt$work, sprintf("source_%.0f_rows_%s.sqlite", size,
                              if (shape %in% mixes) shape else paste0(shape, "_positions")))
}
runs_on <- function(name, shape) is.null(approaches[[name]]$only) || shape %in% approaches[[name]]$only

run_process <- function(cmd, args, log) {
  out <- suppressWarnings(system2(cmd, args, stdout = TRUE, stderr = log))
  status <- attr(out, "status")
  line <- grep("^RESULT ", out, value = TRUE)
  if ((!is.null(status) && status != 0) || length(line) != 1) {
    stop("run failed: ", cmd, " ", paste(args, collapse = " "), "\n", paste(out, collapse = "\n"),
         "\n", paste(readLines(log), collapse = "\n"))
  }
  c(seconds = as.numeric(sub(".*seconds=([0-9.]+).*", "\\1", line)),
    peak_kb = as.numeric(sub(".*peak_kb=([0-9]+).*", "\\1", line)),
    # The count that expand_table() returned, where the approach reports one.
    rows = if (grepl("rows=", line)) as.numeric(sub(".*rows=([0-9]+).*", "\\1", line)) else NA)
}

# Everything that the checks compare; integer figures as text, so that no
# 64-bit sum passes through a double.
summarise <- function(db) {
  with_db(db, "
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
  with_db(db, "
    SELECT CAST(sum(last_pos - first_pos + 1) AS TEXT) AS rows, CAST(count(*) AS TEXT) AS rids,
           total(amount) AS amount, total(weight) AS weight,
           max(last_pos - first_pos + 1) AS longest FROM src")
}

close_enough <- function(a, b) abs(a - b) <= 1e-9 * max(abs(a), abs(b))

# Reads every output of one case and round: its summary and the row-by-row
# comparisons that its check asks for. The outputs are read in parallel once
# all the case's runs are done, so that reading times none of them.
inspect_outputs <- function(round, files) {
  inspect <- function(name) {
    check <- approaches[[name]]$check
    list(summary = summarise(files[[name]]),
         floor = if (check == "floor_rows" && round == 1) {
           rows_differing(files[[name]], files[["floor"]], exact = FALSE)
         },
         rows = if (check == "rows_method") rows_differing(files[[name]], files[["rows"]], exact = TRUE))
  }
  cores <- max(1L, min(length(files), parallel::detectCores() %/% 3L))
  found <- parallel::mclapply(names(files), inspect, mc.cores = cores)
  failed <- Filter(function(f) inherits(f, "try-error"), found)
  if (length(failed) > 0) stop("reading the outputs failed: ", failed[[1]])
  setNames(found, names(files))
}

check_outputs <- function(case, round, files, src) {
  found <- inspect_outputs(round, files)
  floor_sum <- found$floor$summary
  stopifnot(floor_sum$rows == src$rows, floor_sum$rids == src$rids, floor_sum$min_id == "1",
            floor_sum$max_id == src$rows, floor_sum$wrong_types == "0",
            close_enough(floor_sum$amount, src$amount), close_enough(floor_sum$weight, src$weight))
  for (name in setdiff(names(files), "floor")) {
    check <- approaches[[name]]$check
    got <- found[[name]]$summary
    exact <- c("rows", "min_id", "max_id", "wrong_types")
    if (check != "limit") exact <- c(exact, "rids", "sum_pos", "sum_rid_pos", "sum_code", "sum_region")
    bad <- exact[unlist(got[exact]) != unlist(floor_sum[exact])]
    if (check != "limit") {
      for (col in c("amount", "weight")) if (!close_enough(got[[col]], floor_sum[[col]])) bad <- c(bad, col)
    }
    if (!is.null(found[[name]]$floor) && found[[name]]$floor != "0") {
      bad <- c(bad, paste(found[[name]]$floor, "rows differ from the floor's"))
    }
    if (!is.null(found[[name]]$rows) && found[[name]]$rows != "0") {
      bad <- c(bad, paste(found[[name]]$rows, "rows differ from method \"rows\""))
    }
    if (length(bad) > 0) {
      stop(sprintf("%.0f rows, %s, round %d: %s does not match: %s", case$size,
                   shape_label(case$shape), round, name, paste(bad, collapse = ", ")))
    }
  }
  as.numeric(floor_sum$rows)
}

# The order of one case's runs in one round: the groups stay together (their
# order flipped in even rounds), and all slots rotate by one each round.
run_order <- function(names_here, round) {
  slots <- lapply(groups, function(g) intersect(if (round %% 2 == 0) rev(g) else g, names_here))
  slots <- c(slots, as.list(setdiff(names_here, unlist(groups))))
  slots <- Filter(length, slots)
  shift <- (round - 1) %% length(slots)
  unlist(slots[(seq_along(slots) + shift - 1L) %% length(slots) + 1L])
}

fresh_copy <- function(src_db, name) {
  db <- file.path(opt$scratch, sprintf("run_%s.sqlite", name))
  unlink(c(db, paste0(db, "-journal")))
  file.copy(src_db, db)
  db
}

# The machine is shared: its load beside the figures says how far to trust them.
load_now <- function() strsplit(readLines("/proc/loadavg"), " ")[[1]][[1]]
load_at_start <- load_now()
results <- data.frame()
totals <- data.frame()
surveys <- c()
survey_failure <- NULL
idle <- data.frame()
output_rows <- c()
checked <- 0L
started <- Sys.time()
log <- file.path(opt$scratch, "run.log")
case_key <- function(shape, size) sprintf("%s/%.0f", shape, size)
sources <- list()
for (i in seq_len(nrow(cases))) {
  src_db <- source_path(cases$shape[[i]], cases$size[[i]])
  if (!file.exists(src_db)) {
    out <- system2(rscript, c(file.path(opt$bench, "generate.R"), src_db,
                              sprintf("%.0f", cases$size[[i]]), cases$shape[[i]]), stdout = TRUE)
    if (!is.null(attr(out, "status"))) stop("generation failed: ", paste(out, collapse = "\n"))
  }
  sources[[case_key(cases$shape[[i]], cases$size[[i]])]] <- source_summary(src_db)
}
for (round in seq_len(rounds)) {
  for (kind in c("quorvane", "rsqlite", "peer")) {
    r <- run_process(rscript, c(file.path(opt$bench, "idle.R"), opt$bench, kind), log)
    idle <- rbind(idle, data.frame(kind = kind, round = round, peak_kb = r[["peak_kb"]]))
  }
  for (i in seq_len(nrow(cases))) {
    case <- cases[i, ]
    src_db <- source_path(case$shape, case$size)
    src <- sources[[case_key(case$shape, case$size)]]
    is_default <- case$shape == default_shape && case$size == main_size
    names_here <- if (case$main) names(approaches) else c(methods, "floor")
    names_here <- Filter(function(n) !case$main || runs_on(n, case$shape), names_here)
    order <- run_order(names_here, round)
    files <- c()
    for (name in order) {
      db <- fresh_copy(src_db, name)
      a <- approaches[[name]]
      r <- run_process(a$cmd, a$args(db, as.numeric(src$rows)), log)
      files[[name]] <- db
      if (!is.na(r[["rows"]]) && r[["rows"]] != as.numeric(src$rows)) {
        stop(sprintf("%s, round %d: %s returned %.0f rows, the source gives %s",
                     case_key(case$shape, case$size), round, name, r[["rows"]], src$rows))
      }
      results <- rbind(results, data.frame(shape = case$shape, size = case$size, round = round,
                                           approach = name, seconds = r[["seconds"]],
                                           peak_kb = r[["peak_kb"]]))
    }
    if (case$main && runs_on("bulk_progress", case$shape)) {
      db <- fresh_copy(src_db, "total")
      r <- run_process(sql_variant, c(db, file.path(opt$bench, "sql", "total.sql")), log)
      totals <- rbind(totals, data.frame(shape = case$shape, seconds = r[["seconds"]]))
      unlink(db)
    }
    if (is_default && has_survey) {
      db <- fresh_copy(src_db, "survey")
      # The pre-pass takes what it names of the expansion's arguments; one that
      # wants something else is reported, not a reason to lose the benchmark.
      tryCatch({
        r <- run_process(rscript, c(file.path(opt$bench, "survey.R"), opt$bench, db), log)
        surveys <- c(surveys, r[["seconds"]])
      }, error = function(e) {
        has_survey <<- FALSE
        survey_failure <<- conditionMessage(e)
      })
      unlink(db)
    }
    output_rows[[case_key(case$shape, case$size)]] <- check_outputs(case, round, files, src)
    checked <- checked + length(files)
    unlink(unlist(files))
    cat(sprintf("  round %d, %s, %.0f output rows: %s checked\n", round,
                shape_label(case$shape), case$size, paste(order, collapse = ", ")))
  }
}

mb <- function(kb) kb / 1024
idle_kb <- tapply(idle$peak_kb, idle$kind, median)
summary_of <- function(shape, name, size = main_size) {
  rows <- results[results$shape == shape & results$size == size & results$approach == name, ]
  a <- approaches[[name]]
  peak <- max(rows$peak_kb)
  list(median = median(rows$seconds), min = min(rows$seconds), max = max(rows$seconds),
       seconds = rows$seconds[order(rows$round)], peak = peak,
       above = if (is.na(a$r)) NA else peak - idle_kb[[a$r]])
}
fmt_above <- function(kb) if (is.na(kb)) "-" else sprintf("%.1f", mb(kb))
fmt_int <- function(x) formatC(round(x), format = "f", digits = 0, big.mark = ",")
met <- function(ok) if (ok) "met" else "not met"
n_out <- function(shape, size = main_size) output_rows[[case_key(shape, size)]]

# One figure per approach and shape; "-" where the approach did not run.
print_matrix <- function(title, cell) {
  cat(sprintf("\n%s\n%-40s", title, "approach"), sprintf("%12s", shape_label(shapes)), "\n",
      sep = "")
  for (name in shown) {
    cells <- vapply(shapes, function(l) if (runs_on(name, l)) cell(l, name) else "-", "")
    cat(sprintf("%-40s", approaches[[name]]$label), sprintf("%12s", cells), "\n", sep = "")
  }
}

if (!is.null(opt$table)) sink(opt$table, split = TRUE)
cat(sprintf("\nAll %d outputs checked (row count, distinct rid, ids, positions, copy values, types,",
            checked),
    "\nsums of the expansion columns within 1e-9 relative; in round 1 also row by row against",
    if (has_bulk) {
      paste("\nthe floor; the \"bulk\" method's in every round row by row against the \"rows\"",
            "method's:\nvalues and storage classes of every column, bit for bit).\n")
    } else "\nthe floor).\n")
cat(sprintf(paste("\n%s output rows per shape, %d rounds, %d cores; SQLite %s",
                  "(C programs), %s (RSQLite, R approaches)\n"),
            fmt_int(main_size), rounds, parallel::detectCores(),
            system2("pkg-config", c("--modversion", "sqlite3"), stdout = TRUE),
            RSQLite::rsqliteVersion()[[2]]))
cat(sprintf("Machine load (1-minute average) at the start: %s\n", load_at_start))
cat("Source rows:", paste0(vapply(shapes, function(l) {
  s <- sources[[case_key(l, main_size)]]
  sprintf("\n  %-14s %9s, longest range %s", shape_label(l), fmt_int(as.numeric(s$rids)),
          fmt_int(s$longest))
}, ""), collapse = ""), "\n")
cat(sprintf("Idle R peak RSS: %.1f MB with quorvane loaded, %.1f MB with DBI and RSQLite, %.1f MB with data.table too\n",
            mb(idle_kb[["quorvane"]]), mb(idle_kb[["rsqlite"]]), mb(idle_kb[["peer"]])))
if (!has_bulk) {
  cat("expand_table() has no \"method\" argument in this build: the \"bulk\" rows are left out.\n")
}
rate <- function(l, name) n_out(l) / summary_of(l, name)$median
print_matrix("Output rows per second (median of the rounds)",
             function(l, name) fmt_int(rate(l, name)))
print_matrix("Time over the floor's (medians)", function(l, name) {
  sprintf("%.2fx", summary_of(l, name)$median / summary_of(l, "floor")$median)
})
print_matrix("Time over generate_series's (medians)", function(l, name) {
  sprintf("%.2fx", summary_of(l, name)$median / summary_of(l, "sql_series")$median)
})
print_matrix("Share of the raw-append limit's rows per second", function(l, name) {
  sprintf("%.0f%%", 100 * summary_of(l, "raw_append")$median / summary_of(l, name)$median)
})

cat(sprintf("\n%-10s %-40s %9s %12s %12s %14s\n", "shape", "approach", "median s", "min-max s",
            "peak RSS MB", "above idle MB"))
for (l in shapes) {
  for (name in Filter(function(n) runs_on(n, l), shown)) {
    s <- summary_of(l, name)
    cat(sprintf("%-10s %-40s %9.3f %12s %12.1f %14s\n", l, approaches[[name]]$label, s$median,
                sprintf("%.2f-%.2f", s$min, s$max), mb(s$peak), fmt_above(s$above)))
  }
}
in_rounds <- function(name, reference, l) summary_of(l, name)$seconds / summary_of(l, reference)$seconds
print_rounds <- function(name, reference, l) {
  ratios <- in_rounds(name, reference, l)
  cat(sprintf("  %-4s %-12s: %s; median %.3f\n", name, shape_label(l),
              paste(sprintf("%.3f", ratios), collapse = ", "), median(ratios)))
}
cat("\nexpand_table() / floor within each round (run back to back):\n")
for (method in methods) for (l in shapes) print_rounds(method, "floor", l)
if (has_bulk) {
  cat("\nmethod \"bulk\" / generate_series within each round (run back to back):\n")
  for (l in shapes) print_rounds("bulk", "sql_series", l)
  cat("\nmethod \"bulk\" / generate_series on the system SQLite within each round (run back to back):\n")
  for (l in shapes) print_rounds("bulk", "sql_series_system", l)
}

cat(sprintf("\nProgress bar and source pre-pass, %s, %s output rows:\n",
            shape_label(default_shape), fmt_int(n_out(default_shape))))
if (!has_progress) cat("  expand_table() has no \"progress\" argument in this build: not timed.\n")
if (!is.null(survey_failure)) {
  lines <- strsplit(survey_failure, "\n")[[1]]
  at <- c(grep("^Error", lines), 1L)[[1]]
  cat("  source_survey() could not be timed:", trimws(lines[at:min(at + 1L, length(lines))]), "\n")
} else if (!has_survey) {
  cat("  quorvane has no source_survey() in this build: the pre-pass is not timed.\n")
}
survey_s <- if (has_survey) median(surveys) else 0
if (has_survey) {
  cat(sprintf("  source_survey() alone: median %.3f s (rounds: %s)\n", survey_s,
              paste(sprintf("%.3f", surveys), collapse = ", ")))
}
# What the bar costs a run: the median over the rounds of the difference
# between the runs with and without it, which ran back to back.
bar_cost <- function(method, l) {
  run <- summary_of(l, method)
  diffs <- summary_of(l, paste0(method, "_progress"))$seconds - run$seconds
  list(run = run, with_bar = summary_of(l, paste0(method, "_progress")), diffs = diffs,
       share = median(diffs) / run$median)
}
# The share of a "bulk" run (without the bar) that the bar's total costs.
total_share <- function(l) {
  100 * median(totals$seconds[totals$shape == l]) / summary_of(l, "bulk")$median
}
progress_shapes <- function(method) {
  name <- paste0(method, "_progress")
  if (name %in% names(approaches)) Filter(function(l) runs_on(name, l), shapes) else character()
}
for (method in methods) {
  for (l in progress_shapes(method)) {
    cost <- bar_cost(method, l)
    cat(sprintf(paste("  %s, %s: progress = TRUE %.3f s, FALSE %.3f s (medians); difference",
                      "%+.3f s (%+.1f%%), per round %s\n"),
                method, shape_label(l), cost$with_bar$median, cost$run$median, median(cost$diffs),
                100 * cost$share, paste(sprintf("%+.3f", cost$diffs), collapse = ", ")))
  }
  if (method == "bulk") {
    for (l in progress_shapes(method)) {
      cat(sprintf("  bulk, %s: the total's aggregate (sql/total.sql) alone %.3f s, %.1f%% of a run\n",
                  shape_label(l), median(totals$seconds[totals$shape == l]), total_share(l)))
    }
  }
  if (has_survey && method == "rows") {
    cat(sprintf("  %s: the pre-pass is %.1f%% of a run\n", method,
                100 * survey_s / summary_of(default_shape, method)$median))
  }
}

if (length(scale_sizes) > 0) {
  cat(sprintf("\nScaling: %s, %d rounds each\n\n", shape_label(default_shape), rounds))
  cat(sprintf("%-12s %-6s %9s %14s %9s %14s %13s %14s\n", "output rows", "name", "median s",
              "ns/output row", "vs first", "best round ns", "peak RSS MB", "above idle MB"))
  spreads <- list()
  for (name in c(methods, "floor")) {
    per_row <- c()
    for (size in scale_sizes) {
      s <- summary_of(default_shape, name, size)
      n <- n_out(default_shape, size)
      per_row <- c(per_row, s$median / n * 1e9)
      cat(sprintf("%-12s %-6s %9.3f %14.1f %8.2fx %14.1f %13.1f %14s\n", fmt_int(n), name,
                  s$median, s$median / n * 1e9, per_row[[length(per_row)]] / per_row[[1]],
                  s$min / n * 1e9, mb(s$peak), fmt_above(s$above)))
    }
    spreads[[name]] <- max(per_row) / min(per_row) - 1
  }
}

cat("\nTargets:\n")
ratio_at <- function(method, l, reference = "floor") {
  summary_of(l, method)$median / summary_of(l, reference)$median
}
above_max <- function(method) {
  mb(max(mapply(function(l, size) summary_of(l, method, size)$above, cases$shape, cases$size)))
}
print_target <- function(what, value, limit, unit = "") {
  digits <- if (nzchar(unit)) 1 else 3
  cat(sprintf("  %s: %.*f%s (target <= %s%s) %s\n", what, digits, value, unit, format(limit), unit,
              met(value <= limit)))
}
if (default_shape %in% shapes) {
  print_target(sprintf("rows: time / floor's at %s", shape_label(default_shape)),
               ratio_at("rows", default_shape), 1.10)
}
if (has_bulk) {
  for (target in list(c("25", 0.50), c("200", 0.45), c("1", 0.80))) {
    if (!target[[1]] %in% shapes) next
    print_target(sprintf("bulk: time / floor's at %s", shape_label(target[[1]])),
                 ratio_at("bulk", target[[1]]), as.numeric(target[[2]]))
  }
  for (target in list(c("1", 0.95), c("5", 0.85), c("25", 0.75), c("200", 0.70),
                      c("lognormal", 0.85), c("contracts", 0.75))) {
    if (!target[[1]] %in% shapes) next
    print_target(sprintf("bulk: time / generate_series's at %s", shape_label(target[[1]])),
                 ratio_at("bulk", target[[1]], "sql_series"), as.numeric(target[[2]]))
  }
  if ("sql_copy" %in% names(approaches)) {
    print_target("bulk: time / plain-copy limit's at 1 pos/row", ratio_at("bulk", "1", "sql_copy"),
                 1.10)
  }
}
for (method in methods) {
  print_target(sprintf("%s: peak above idle R, largest over the runs", method), above_max(method),
               20, " MB")
}
if (has_progress || has_survey) {
  for (method in methods) {
    bar <- if (has_progress) max(bar_cost(method, default_shape)$share, 0) else 0
    # The "bulk" method makes no pass over the source before it writes.
    pass <- if (method == "rows") survey_s / summary_of(default_shape, method)$median else 0
    share <- 100 * (bar + pass)
    what <- if (!has_progress) "pre-pass alone" else if (pass == 0) "bar alone" else "pre-pass + bar together"
    cat(sprintf("  %s: %s: %.1f%% of a run at %s rows (target < 3%%) %s\n", method, what, share,
                fmt_int(n_out(default_shape)), met(share < 3)))
  }
}
if (has_progress && has_bulk) {
  for (target in list(c("1", 10), c("25", 2))) {
    if (!target[[1]] %in% progress_shapes("bulk")) next
    print_target(sprintf("bulk: the bar's total costs, at %s", shape_label(target[[1]])),
                 total_share(target[[1]]), as.numeric(target[[2]]), "%")
  }
}
if (length(scale_sizes) > 0) {
  for (method in methods) {
    cat(sprintf("  %s: cost per output row, spread over sizes: %.1f%% (target <= 15%%) %s\n", method,
                100 * spreads[[method]], met(spreads[[method]] <= 0.15)))
  }
}
cat(sprintf("Machine load (1-minute average) at the end: %s\n", load_now()))
cat(sprintf("Benchmark time: %.0f s\n", as.numeric(difftime(Sys.time(), started, units = "secs"))))
if (!is.null(opt$table)) sink()

if (!is.null(opt$chart)) {
  rates <- sapply(shapes, function(l) {
    vapply(shown, function(name) if (runs_on(name, l)) rate(l, name) else NA_real_, 0)
  }) / 1e6
  chart_label <- function(l) {
    switch(l, lognormal = "lognormal mix\n(mean 10, up to 1000)", contracts = "contracts\n(1-365 days)",
           sprintf("%s position%s\nper row", l, if (l == "1") "" else "s"))
  }
  rates <- matrix(rates, nrow = length(shown),
                  dimnames = list(shown, vapply(shapes, chart_label, "")))
  palette <- c(raw_append = "grey35", sql_copy = "grey70", rows = "#1f77b4", bulk = "#17becf",
               floor = "#ff7f0e", sql_numbers = "#2ca02c", sql_series = "#98df8a", sql_series_system = "#bcbd22",
               sql_cte = "#d62728", peer = "#9467bd")[shown]
  png(opt$chart, width = 1400, height = 680, res = 110)
  par(mar = c(4.5, 4.5, 3.5, 1), las = 1)
  centres <- barplot(rates, beside = TRUE, col = palette, border = NA,
                     ylim = c(0, max(rates, na.rm = TRUE) * 1.45),
                     ylab = "million output rows per second", names.arg = rep("", ncol(rates)),
                     main = sprintf("%s output rows per source shape, median of %d rounds",
                                    fmt_int(main_size), rounds))
  mtext(colnames(rates), side = 1, at = colMeans(centres), line = 2, cex = 0.85)
  drawn <- !is.na(rates)
  text(centres[drawn], rates[drawn], sprintf("%.2f", rates[drawn]), pos = 3, cex = 0.55, xpd = TRUE)
  legend("topleft", legend = vapply(shown, function(name) approaches[[name]]$label, ""),
         fill = palette, border = NA, bty = "n", cex = 0.75, ncol = 3)
  invisible(dev.off())
  cat(sprintf("Chart: %s\n", opt$chart))
}
