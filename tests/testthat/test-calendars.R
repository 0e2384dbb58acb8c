# Calendars: periods of weeks to years with their days, the ends that count,
# a window with open ranges, instants refused, parts rounded to digits; held
# against R's own dates, and every way of writing against the others.

# The first day of each day's period, by R's calendar (as.POSIXlt), one
# seq() per month for quarters and years.
r_period_start <- function(days, unit) {
  if (unit == "day") return(days)
  civil <- as.POSIXlt(days)
  if (unit == "week") return(days - (civil$wday + 6) %% 7)
  month_start <- days - (civil$mday - 1)
  if (unit == "month") return(month_start)
  back <- if (unit == "quarter") civil$mon %% 3 else civil$mon
  starts <- unique(data.frame(month_start, back))
  first <- do.call(c, Map(function(start, months) {
    seq(start, by = "-1 month", length.out = months + 1)[[months + 1]]
  }, starts$month_start, starts$back))
  first[match(paste(month_start, back), paste(starts$month_start, starts$back))]
}

# What a run should write, from R's dates: per source row, its days (ends as
# closed says, an NA bound open to the window's end), those inside the
# window, their periods with the days in each, and the amount pro rata by
# days over the whole range.
r_periods <- function(first, last, amt, unit = "day", closed = "both", window = NULL) {
  rows <- lapply(seq_along(first), function(i) {
    a <- first[[i]]
    b <- last[[i]]
    if (is.null(window) && (is.na(a) || is.na(b))) return(NULL)
    if (is.na(a)) a <- window[[1]] - (closed == "right")
    if (is.na(b)) b <- window[[2]] + (closed == "left")
    if (a > b || (a == b && closed != "both")) return(NULL)
    days <- seq(a + (closed == "right"), b - (closed == "left"), by = 1)
    kept <- if (is.null(window)) days else days[days >= window[[1]] & days <= window[[2]]]
    if (length(kept) == 0) return(NULL)
    periods <- rle(as.numeric(r_period_start(kept, unit)))
    starts <- periods$values
    if (inherits(first, "Date")) starts <- structure(starts, class = "Date")
    if (unit != "day") {
      # The periods are those of seq() from the first on.
      expect_identical(starts, seq(starts[[1]], starts[[length(starts)]], by = unit))
    }
    data.frame(rid = i, pos = starts, days = periods$lengths,
               amt = amt[[i]] * periods$lengths / length(days))
  })
  do.call(rbind, rows[!vapply(rows, is.null, logical(1))])
}

# The settings that expand_table() hands the run, for the ways that only the
# routine offers.
calendar_options <- function(..., begin_type = "TEXT") {
  c(list(id_col = "id", id_type = "INTEGER", begin_type = begin_type, end_type = begin_type,
         checked_values = TRUE, keep_existing = FALSE), list(...))
}

all_ways <- c(rows = "rows", writer = "bulk writer", one = "bulk one statement")

# Runs every way over path: all give the same table, cell by cell with its
# storage class, and the same warnings; the count of expansion_size() is
# theirs. The table comes back, with the warnings as an attribute.
same_in_every_way <- function(path, options, columns = c("days", "amt"), info = "") {
  runs <- both_methods(path, columns, copy_cols = character(), copy_types = character(),
                       options = options, methods = all_ways)
  for (way in names(all_ways)[-1]) {
    expect_identical(runs[[way]]$out, runs$rows$out, info = paste(info, way))
    expect_identical(runs[[way]]$outcome$warnings, runs$rows$outcome$warnings,
                     info = paste(info, way))
  }
  expect_false(is.character(runs$rows$outcome$value), info = info)
  suppressWarnings(expand_with(path, "rows", copy_cols = character(), copy_types = character(),
                               options = options, quiet = TRUE))
  out <- read_out(path)
  # The count before the run is the run's.
  sizes <- .Call("expansion_size", c(path, "src", "b", "e"), options, PACKAGE = "quorvane")
  expect_identical(sizes[["output_rows"]], as.numeric(nrow(out)), info = info)
  attr(out, "warnings") <- runs$rows$outcome$warnings
  out
}

contracts <- local({
  day <- as.Date
  data.frame(
    id = 1:9,
    first = day(c("2024-01-31", "2023-12-31", "2000-02-28", "1900-02-27", "2024-03-04",
                  "2023-11-15", "2024-02-29", "0000-02-27", "2021-06-30")),
    last = day(c("2024-02-29", "2024-03-01", "2000-03-01", "1900-03-01", "2024-03-04",
                 "2025-02-28", "2024-02-29", "0000-03-01", "2024-07-01")),
    amt = c(1000, 93, 30, 3, 7, 100.5, 2, 5, 1e6))
})

contracts_db <- function(source, declared = "TEXT", env = parent.frame()) {
  bound <- function(x) {
    if (declared == "DATE") return(ifelse(is.na(x), "NULL", as.numeric(x)))
    ifelse(is.na(x), "NULL", paste0("'", iso_text(x), "'"))
  }
  local_db(c(
    sprintf("CREATE TABLE src (id INTEGER, b %s, e %s, amt REAL)", declared, declared),
    paste("INSERT INTO src VALUES",
          paste(sprintf("(%d, %s, %s, %s)", source$id, bound(source$first), bound(source$last),
                        format(source$amt, digits = 17)), collapse = ", "))), env = env)
}

check_periods <- function(out, expected, declared, info) {
  expect_identical(out$rid, expected$rid, info = info)
  if (declared == "DATE") out$pos <- as.numeric(out$pos)
  pos <- if (declared == "DATE") as.numeric(expected$pos) else iso_text(expected$pos)
  expect_identical(out$pos, pos, info = info)
  expect_identical(out$days, expected$days, info = info)
  expect_equal(out$amt, expected$amt, tolerance = 1e-14, info = info)
}

test_that("units, ends and windows agree with R's dates in every way of writing", {
  # Year 0 and before it, beyond what as.Date() reads as text.
  negative <- data.frame(id = 10:11, first = as.Date("0000-01-01") - c(800000, 40),
                         last = as.Date("0000-01-01") - c(799000, -100), amt = c(12, 8))
  source <- rbind(contracts, negative)
  cases <- list(
    list(unit = "week"), list(unit = "month"), list(unit = "quarter"), list(unit = "year"),
    list(unit = "day", closed = "left"), list(unit = "month", closed = "right"),
    list(unit = "week", closed = "left", window = as.Date(c("2024-01-01", "2024-03-31"))),
    list(unit = "day", closed = "right", window = as.Date(c("2024-02-27", "2024-03-02"))),
    list(unit = "quarter", window = as.Date(c("1999-12-01", "2024-06-30")))
  )
  for (declared in c("TEXT", "DATE")) {
    path <- contracts_db(source, declared)
    for (case in cases) {
      closed <- if (is.null(case$closed)) "both" else case$closed
      info <- paste(declared, case$unit, closed, !is.null(case$window))
      options <- calendar_options(unit = case$unit, closed = closed, days_col = "days",
                                  begin_type = declared)
      if (!is.null(case$window)) {
        options <- c(options, list(window = as.numeric(case$window), window_dates = TRUE))
      }
      out <- same_in_every_way(path, options, info = info)
      expected <- r_periods(source$first, source$last, source$amt, case$unit, closed, case$window)
      check_periods(out, expected, declared, info)
    }
  }
})

numbers_db <- function(rows, env = parent.frame()) {
  local_db(c("CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, amt REAL)",
             paste("INSERT INTO src VALUES", paste(rows, collapse = ", "))), env = env)
}

test_that("ends and windows cut number ranges; open ranges run to the window's end", {
  source <- data.frame(id = 1:7, b = c(1, 3, 7, NA, 2, 20, 4), e = c(5, 3, 6, 4, NA, 30, 5),
                       amt = c(10, 6, 1, 8, 9, 5, 2))
  sql_value <- function(x) ifelse(is.na(x), "NULL", x)
  path <- numbers_db(sprintf("(%d, %s, %s, %s)", source$id, sql_value(source$b),
                             sql_value(source$e), source$amt))
  for (closed in c("both", "left", "right")) {
    for (window in list(NULL, c(2, 4), c(-5, 100))) {
      info <- paste(closed, toString(window))
      options <- calendar_options(closed = closed, days_col = "days", begin_type = "INTEGER")
      if (!is.null(window)) options <- c(options, list(window = window, window_dates = FALSE))
      out <- same_in_every_way(path, options, info = info)
      expected <- r_periods(source$b, source$e, source$amt, closed = closed, window = window)
      expect_identical(out$rid, expected$rid, info = info)
      expect_identical(as.numeric(out$pos), as.numeric(expected$pos), info = info)
      expect_equal(out$amt, expected$amt, tolerance = 1e-15, info = info)
      # Inverted: 7..6; empty (one position without its other end): 3..3 and,
      # with "left", 4..5 cut to 4 in a window 2..4 is not empty.
      warnings <- attr(out, "warnings")
      expect_match(warnings, "1 source rows have a last position before their first", fixed = TRUE,
                   all = FALSE, info = info)
      expect_identical(any(grepl("NULL range bound", warnings)), is.null(window), info = info)
      expect_false(any(grepl("window|empty", warnings)), info = info)
    }
  }
})

test_that("survival's (tstart, tstop] intervals give their days with closed = \"right\"", {
  pbc <- subset(survival::pbc, id <= 312, select = c(id, time, status))
  merged <- survival::tmerge(pbc, pbc, id = id, death = event(time, status))
  merged <- survival::tmerge(merged, survival::pbcseq, id = id,
                             bili = tdc(day, bili))
  cgd <- survival::cgd
  origin <- as.Date("1990-01-01")
  sources <- list(tmerge = merged, cgd = cgd)
  for (name in names(sources)) {
    data <- sources[[name]]
    source <- data.frame(id = seq_len(nrow(data)), first = origin + data$tstart,
                         last = origin + data$tstop, amt = data$tstop - data$tstart)
    path <- contracts_db(source)
    for (unit in c("day", "month")) {
      info <- paste(name, unit)
      options <- calendar_options(unit = unit, closed = "right", days_col = "days")
      out <- same_in_every_way(path, options, info = info)
      days <- tapply(out$days, factor(out$rid, levels = source$id), sum)
      expect_equal(as.numeric(days), data$tstop - data$tstart, info = info)
      # Person-days share the amount, here the days themselves, by days.
      expect_equal(out$amt, out$days, tolerance = 1e-12, info = info)
      if (unit == "month") {
        expected <- r_periods(source$first, source$last, source$amt, unit, "right")
        check_periods(out, expected, "TEXT", info)
      }
    }
  }
})

test_that("instants are refused with the view that cuts them to days, the file unchanged", {
  stays <- data.frame(id = 1:2,
                      b = as.POSIXct(c("2024-01-05 10:00", "2024-01-06 12:00"), tz = "UTC"),
                      e = as.POSIXct(c("2024-01-06 22:00", "2024-01-08 00:00"), tz = "UTC"),
                      amt = c(1, 2))
  cases <- list(
    list(path = written_db(list(src = stays), extended_types = TRUE),
         hint = "date(b, 'unixepoch') for UTC, or date(b, 'unixepoch', 'localtime')"),
    list(path = local_db(c("CREATE TABLE src (id INTEGER, b TEXT, e TEXT, amt REAL)",
                           "INSERT INTO src VALUES (1, '2024-01-05', '2024-01-06T10:00:00Z', 1)")),
         hint = "date(e) for UTC, or date(e, 'localtime')"))
  for (case in cases) {
    before <- tools::md5sum(case$path)
    for (method in c("rows", "bulk")) {
      expect_error(expand_table(case$path, "src", "out", "b", "e", "day", exp_cols = "amt",
                                method = method),
                   case$hint, fixed = TRUE, class = "quorvane_source_error")
    }
    expect_identical(tools::md5sum(case$path), before)
  }
})

test_that("digits round the parts so that they sum exactly, each within a unit of its share", {
  source <- rbind(contracts, data.frame(id = 10:12, first = as.Date(c("2024-01-01", "2024-01-01",
                                                                       "2023-05-17")),
                                        last = as.Date(c("2024-01-03", "2024-12-31", "2024-05-16")),
                                        amt = c(100, -333.3333, 0.07)))
  path <- contracts_db(source)
  for (case in list(list(unit = "day"), list(unit = "month"), list(unit = "week"),
                    list(unit = "month", window = as.Date(c("2024-02-01", "2024-06-30"))),
                    list(unit = "day", window = as.Date(c("2024-02-10", "2024-02-20"))))) {
    info <- paste(case$unit, !is.null(case$window))
    options <- calendar_options(unit = case$unit, days_col = "days")
    if (!is.null(case$window)) {
      options <- c(options, list(window = as.numeric(case$window), window_dates = TRUE))
    }
    plain <- same_in_every_way(path, options, info = info)
    rounded <- same_in_every_way(path, c(options, list(digits = 2)), info = info)
    expect_identical(rounded[c("rid", "pos", "days")], plain[c("rid", "pos", "days")], info = info)
    cents <- round(rounded$amt * 100)
    expect_equal(rounded$amt, cents / 100, info = info)
    expect_true(all(abs(rounded$amt - plain$amt) < 0.01 + 1e-9), info = info)
    if (is.null(case$window)) {
      sums <- tapply(cents, rounded$rid, sum)
      expect_identical(as.numeric(sums), round(source$amt * 100)[as.integer(names(sums))],
                       info = info)
    }
  }
  # The extra cent goes to the earliest day on a tie.
  options <- calendar_options(digits = 2)
  thirds <- same_in_every_way(path, options, columns = "amt")
  expect_identical(thirds$amt[thirds$rid == 10], c(33.34, 33.33, 33.33))
})

test_that("expansion_size() counts what expand_table() writes and skips; max_rows stops a run", {
  path <- numbers_db(c("(1, 1, 5, 10)", "(2, 3, 3, 6)", "(3, 7, 6, 1)", "(4, NULL, 4, 8)",
                       "(5, 2, NULL, 9)", "(6, 20, 30, 5)"))
  # A range of 2^62 + 1 positions, which a table has ids for.
  run_sql(path, "INSERT INTO src VALUES (7, 0, 4611686018427387904, 1)")
  expect_identical(
    expansion_size(path, "src", "b", "e", closed = "left", window = c(2, 4)),
    data.frame(source_rows = 7, output_rows = 3 + 2 + 3 + 3, null_bound_rows = 0,
               inverted_rows = 1, empty_rows = 1, outside_window_rows = 1))
  expect_identical(expansion_size(path, "src", "b", "e")$output_rows, 5 + 1 + 11 + 2^62 + 1)
  before <- tools::md5sum(path)
  for (method in c("rows", "bulk")) {
    started <- Sys.time()
    expect_error(expand_table(path, "src", "out", "b", "e", "pos", exp_cols = "amt",
                              max_rows = 1e5, method = method),
                 "more than max_rows = 100000 rows; nothing was changed",
                 class = "quorvane_size_error")
    expect_lt(as.numeric(Sys.time() - started, units = "secs"), 5)
  }
  expect_identical(tools::md5sum(path), before)
  run_sql(path, "DELETE FROM src WHERE id = 7")
  expect_identical(suppressWarnings(expand_table(path, "src", "out", "b", "e", "pos",
                                                 exp_cols = "amt", max_rows = 17)), 17L)
  expect_error(expand_table(path, "src", "out2", "b", "e", "pos", max_rows = 16),
               class = "quorvane_size_error")
  expect_error(expand_table(path, "src", "out2", "b", "e", "pos", max_rows = -1),
               "`max_rows` must be a whole number of rows or `Inf`",
               class = "quorvane_argument_error")
  expect_error(expansion_size(path, "src", "b", "e", unit = "month"),
               "`unit` other than \"day\" needs dates", fixed = TRUE,
               class = "quorvane_argument_error")
  dates <- as.Date(c("2024-01-01", "2024-02-01"))
  expect_error(expansion_size(path, "src", "b", "e", window = dates),
               "`window` must be of the same kind as the positions: numbers", fixed = TRUE,
               class = "quorvane_argument_error")
})
