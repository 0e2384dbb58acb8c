# Dates as positions: ISO date text expands by calendar day, R's Date columns
# through RSQLite by their day numbers; what is neither stops the run.

test_that("ISO date text expands by calendar day across leap days, month and year ends", {
  day <- function(text) as.Date(text)
  ranges <- data.frame(
    first = day(c("2023-12-30", "2024-02-27", "2023-02-27", "1900-02-27", "2000-02-28",
                  "1999-12-31", "2024-01-31", "2024-05-05", "2024-05-06", "1953-01-20",
                  "9999-12-30", "0000-02-27", "0004-02-28")),
    last = day(c("2024-01-02", "2024-03-02", "2023-03-01", "1900-03-01", "2000-03-01",
                 "2000-01-01", "2024-02-01", "2024-05-05", "2024-05-05", "1961-01-20",
                 "9999-12-31", "0000-03-01", "0004-03-01"))
  )
  # Beyond the years that as.Date() reads: after 9999 and before year 0.
  ranges <- rbind(ranges, data.frame(first = day("9999-12-30") + c(0, 3e5),
                                     last = day("9999-12-30") + c(3, 3e5 + 400)),
                  data.frame(first = day("0000-01-01") - c(2, 800000),
                             last = day("0000-01-01") + c(1, -799000)))
  source <- data.frame(id = seq_len(nrow(ranges)), b = iso_text(ranges$first),
                       e = iso_text(ranges$last), amt = seq_len(nrow(ranges)) * 10)
  expect_true(all(c("10000-01-02", "-0001-12-30") %in% c(source$b, source$e)))
  for (declared in c("", "TEXT", "DATE")) {
    path <- local_db(c(
      sprintf("CREATE TABLE src (id INTEGER, b %s, e %s, amt REAL)", declared, declared),
      sprintf("INSERT INTO src VALUES %s",
              paste(sprintf("(%d, '%s', '%s', %s)", source$id, source$b, source$e, source$amt),
                    collapse = ", "))))
    expected <- r_expansion(cbind(source, ranges), "id", "first", "last", "pos", exp = "amt")
    for (method in c("rows", "bulk")) {
      # 2024-05-06 to 2024-05-05 ends before it begins, as numbers can.
      expect_warning(
        count <- expand(path, copy_cols = character(), copy_types = NULL, method = method, overwrite = TRUE),
        "[expand_table] 1 source rows have a last position before their first and were skipped.",
        fixed = TRUE)
      out <- read_out(path)
      expect_equal(count, nrow(expected), info = method)
      expect_identical(out$pos, iso_text(expected$pos), info = method)
      expect_identical(out$rid, expected$rid, info = method)
      expect_equal(out$amt, expected$amt, tolerance = 1e-15, info = method)
      expect_equal(read_sql(path, "SELECT DISTINCT typeof(pos) AS t FROM out")$t, "text")
      expect_equal(out_types(path)[["pos"]], if (declared == "") "TEXT" else declared)
    }
  }
  # The presidential terms' 2,923 days, as the calendar has them.
  expect_equal(sum(expected$rid == 10), 2923)
})

test_that("R Date columns through RSQLite expand by day and read back as dates", {
  jasa <- survival::jasa
  transplants <- data.frame(id = seq_len(nrow(jasa)), accept = jasa$accept.dt,
                            followed = jasa$fu.date, status = jasa$fustat, cost = jasa$futime)
  expected <- r_expansion(transplants, "id", "accept", "followed", "day", "status", "cost")
  for (extended in c(TRUE, FALSE)) {
    path <- written_db(list(transplants = transplants), extended_types = extended)
    for (method in c("rows", "bulk")) {
      count <- expand_table(path, "transplants", "out", "accept", "followed", "day",
                            copy_cols = "status", exp_cols = "cost", method = method, overwrite = TRUE)
      expect_equal(count, nrow(expected))
      out <- read_out(path, extended_types = TRUE)
      label <- paste(method, extended)
      if (extended) {
        # Declared DATE like the source's columns: read back as Date.
        expect_equal(out_types(path)[["day"]], "DATE")
        expect_s3_class(out$day, "Date")
        expect_identical(out$day, expected$day, label = label)
      } else {
        expect_equal(out_types(path)[["day"]], "INTEGER")
        expect_identical(out$day, as.integer(expected$day), label = label)
      }
      expect_identical(out$rid, expected$rid, label = label)
      expect_identical(out$status, expected$status, label = label)
      expect_equal(out$cost, expected$cost, tolerance = 1e-15, label = label)
      # A daily sum: one unit of cost per day of follow-up.
      daily <- tapply(out$cost, as.numeric(out$day), sum)
      expect_equal(sum(daily), sum(transplants$cost))
    }
  }
})

test_that("bounds that are neither numbers nor dates stop the run, naming the first row", {
  refused <- function(bound, column, fault) {
    sprintf("the range bound %s in column '%s' of the source row with id 8 %s; nothing was %s",
            bound, column, fault, "changed.")
  }
  neither <- "is neither a number nor a date in the form YYYY-MM-DD"
  cases <- data.frame(
    bounds = c("'2024-01-05', 17", "'2024-01-05 10:00', '2024-01-06'", "'abc', 5", "'0x10', 20",
               "1, '1,000'", "x'01', 3", "'2024-02-30', '2024-03-01'", "'2024-01-05', NULL"),
    message = c(
      paste("the range bounds '2024-01-05' and 17 of the source row with id 8 are a date and a",
            "number; both bounds of a row must be dates (YYYY-MM-DD) or both numbers; nothing",
            "was changed."),
      paste("the range bound '2024-01-05 10:00' in column 'b' of the source row with id 8 is",
            "an instant (a date and a time), not a day; which day it falls on depends on the",
            "time zone, so nothing was changed. Expand a view that cuts it to days in the zone",
            "you mean: date(b) for UTC, or date(b, 'localtime') for this computer's zone."),
      refused("'abc'", "b", neither), refused("'0x10'", "b", neither),
      refused("'1,000'", "e", neither), refused("x'01'", "b", neither),
      refused("'2024-02-30'", "b", "names no day of the calendar"),
      NA),
    stringsAsFactors = FALSE
  )
  for (i in seq_len(nrow(cases))) {
    case <- cases[i, ]
    path <- local_db(c("CREATE TABLE src (id INTEGER, b, e, x TEXT, amt REAL)",
                       "INSERT INTO src VALUES (7, 1, 2, 'a', 2)",
                       sprintf("INSERT INTO src VALUES (8, %s, 'b', 6)", case$bounds),
                       "INSERT INTO src VALUES (9, 'also', 'wrong', 'c', 1)",
                       "CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
    for (method in c("rows", "bulk")) {
      if (is.na(case$message)) {
        # A NULL bound skips its row, whatever the other bound is.
        expect_error(expand(path, method = method, overwrite = TRUE), "the source row with id 9",
                     fixed = TRUE)
      } else {
        expect_error(expand(path, method = method, overwrite = TRUE), case$message, fixed = TRUE)
      }
      expect_equal(read_out_kept(path), data.frame(kept = "earlier output"))
    }
  }
})

test_that("a source expands by day or by number, not both", {
  path <- local_db(c("CREATE TABLE src (id INTEGER, b, e, x TEXT, amt REAL)",
                     "INSERT INTO src VALUES (1, NULL, '2024-01-01', 'n', 1)",
                     "INSERT INTO src VALUES (2, '2024-01-01', '2024-01-03', 'a', 3)",
                     "INSERT INTO src VALUES (3, 1, 3, 'b', 3)"))
  expect_error(expand(path, method = "bulk"), paste(
    "the range bounds 1 and 3 of the source row with id 3 are numbers, those of the source row",
    "with id 2 dates; a source",
    "expands either by day or by number; nothing was changed."), fixed = TRUE)
})

test_that("fractional numbers as bounds keep their reading by the leading digits", {
  path <- local_db(c("CREATE TABLE src (id INTEGER, b, e, x TEXT, amt REAL)",
                     "INSERT INTO src VALUES (1, 1, 2, 'a', 2), (2, '3.5', 5.9, 'b', 3)"))
  for (method in c("rows", "bulk")) {
    expect_warning(count <- expand(path, method = method, overwrite = TRUE), paste0(
      "[expand_table] 1 source rows have range bounds that are not whole numbers (first: ",
      "the source row with id 2, '3.5'); they were read by their leading digits."), fixed = TRUE)
    expect_equal(count, 5)
    expect_equal(read_out(path)$pos, c(1L, 2L, 3L, 4L, 5L))
  }
})

test_that("colon's follow-up as ISO date text with text ids expands day by day", {
  colon <- survival::colon[1:40, ]
  entry <- as.Date("1985-03-01") + 7 * colon$id
  follow_up <- data.frame(key = sprintf("C-%04d-%d", colon$id, colon$etype),
                          entered = format(entry), left = format(entry + colon$time - 1),
                          status = colon$status, nodes = colon$nodes,
                          first_day = entry, last_day = entry + colon$time - 1)
  path <- written_db(list(follow_up = follow_up[1:5]))
  expected <- r_expansion(follow_up, "key", "first_day", "last_day", "day", "status", "nodes")
  for (method in c("rows", "bulk")) {
    if (method == "rows") {
      expect_error(expand_table(path, "follow_up", "out", "entered", "left", "day",
                                copy_cols = "status", exp_cols = "nodes", id_col = "key",
                                method = method, overwrite = TRUE),
                   "id 'C-0001-2' in column 'key' is not a whole number", fixed = TRUE)
      next
    }
    count <- expand_table(path, "follow_up", "out", "entered", "left", "day",
                          copy_cols = "status", exp_cols = "nodes", id_col = "key",
                          method = method, overwrite = TRUE)
    out <- read_out(path)
    expect_equal(count, nrow(expected))
    expect_identical(out$rid, expected$rid)
    expect_identical(out$day, format(expected$day))
    expect_identical(out$status, expected$status)
    expect_equal(out$nodes, expected$nodes, tolerance = 1e-15)
    expect_equal(unname(out_types(path)[c("rid", "day")]), c("TEXT", "TEXT"))
  }
})

test_that("a number text is read as the number that the number check takes, by every way", {
  # '1e1' is 10 to SQLite's numeric affinity, as it is to the check of the
  # R function's reading; its leading digits would make it 1.
  path <- local_db(c("CREATE TABLE src (id INTEGER, b, e, amt)",
                     paste("INSERT INTO src VALUES (1, '1e1', '11', 6), (2, ' 20 ', '2.1e1', 4),",
                           "(3, '+3', '0.4e1', 2)")))
  ways <- c(rows = "rows", writer = "bulk writer", one = "bulk one statement")
  runs <- both_methods(path, "amt", copy_cols = character(), copy_types = character(),
                       options = list(checked_values = TRUE), methods = ways)
  for (way in names(ways)) {
    expect_identical(runs[[way]]$outcome$value, 6L, info = way)
    expect_identical(runs[[way]]$outcome$warnings, character(), info = way)
    expect_identical(runs[[way]]$out, runs$rows$out, info = way)
  }
  expect_equal(runs$rows$out[["quote(\"pos\")"]], c("10", "11", "20", "21", "3", "4"))
  expect_equal(runs$rows$out[["quote(\"amt\")"]], c("3.0", "3.0", "2.0", "2.0", "1.0", "1.0"))
})
