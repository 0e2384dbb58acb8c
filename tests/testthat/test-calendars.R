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
    if (is.na(a)) a <- window[[1]] - (closed == "right")
    if (is.na(b)) b <- window[[2]] + (closed == "left")
    if (a > b || (a == b && closed != "both")) return(NULL)
    days <- seq(a + (closed == "right"), b - (closed == "left"), by = 1)
    kept <- if (is.null(window)) days else days[days >= window[[1]] & days <= window[[2]]]
    if (length(kept) == 0) return(NULL)
    periods <- rle(as.numeric(r_period_start(kept, unit)))
    starts <- structure(periods$values, class = "Date")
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
# storage class, and the same warnings; the table of the first comes back.
same_in_every_way <- function(path, options, columns = c("days", "amt"), info = "") {
  runs <- both_methods(path, columns, copy_cols = character(), copy_types = character(),
                       options = options, methods = all_ways)
  for (way in names(all_ways)[-1]) {
    expect_identical(runs[[way]]$out, runs$rows$out, info = paste(info, way))
    expect_identical(runs[[way]]$outcome$warnings, runs$rows$outcome$warnings,
                     info = paste(info, way))
  }
  expect_false(is.character(runs$rows$outcome$value), info = info)
  expand_with(path, "rows", copy_cols = character(), copy_types = character(), options = options)
  read_out(path)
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
