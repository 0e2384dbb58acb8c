# id_col names the column that identifies a source row; rid keeps its values.

# survival's heart: one row per interval of a patient, with text ids.
heart_text_ids <- function() {
  heart <- heart_days()
  heart$id <- sprintf("P-%03d", as.integer(heart$id))
  heart
}

test_that("bulk keeps text ids as text in rid, declared as the id column, row for row", {
  heart <- heart_text_ids()
  path <- written_db(list(heart = heart))
  count <- expand_table(path, "heart", "out", "start", "stop", "day",
                        copy_cols = c("transplant", "age"), exp_cols = "event", method = "bulk")
  expected <- r_expansion(heart, "id", "start", "stop", "day", c("transplant", "age"), "event")
  out <- read_out(path)
  expect_equal(count, nrow(expected))
  expect_identical(out$rid, expected$rid)
  expect_identical(out$day, as.integer(expected$day))
  expect_identical(out$transplant, expected$transplant)
  expect_identical(out$age, expected$age)
  expect_equal(out$event, expected$event, tolerance = 1e-15)
  expect_equal(out$id, expected$id)
  expect_equal(unname(out_types(path)[c("id", "rid", "day")]), c("INTEGER", "TEXT", "INTEGER"))
})

test_that("rows refuses ids that are not whole numbers before anything changes", {
  path <- written_db(list(heart = heart_text_ids(), out = data.frame(kept = "earlier output")))
  expect_error(
    expand_table(path, "heart", "out", "start", "stop", "day", exp_cols = "event",
                 method = "rows", overwrite = TRUE),
    paste("id 'P-001' in column 'id' is not a whole number, and method = \"rows\" reads ids as",
          "whole numbers; method = \"bulk\" keeps them exactly. Nothing was changed."),
    fixed = TRUE)
  expect_equal(read_out_kept(path), data.frame(kept = "earlier output"))
})

test_that("id_col names the key of tmerge's output, and person-days need no other column", {
  cgd <- survival::cgd0
  split <- survival::tmerge(cgd[, 1:13], cgd, id = id, tstop = futime,
                            infect = event(etime1), infect = event(etime2))
  split <- data.frame(patient = split$id, first = split$tstart + 1, last = split$tstop,
                      infect = split$infect, treat = split$treat)
  path <- written_db(list(split = split))
  for (method in c("rows", "bulk")) {
    count <- expand_table(path, "split", "days", "first", "last", "day", method = method,
                          id_col = "patient", overwrite = TRUE)
    expected <- r_expansion(split, "patient", "first", "last", "day")
    out <- read_out(path, "days")
    expect_equal(names(out), c("id", "rid", "day"))
    expect_equal(count, nrow(expected))
    expect_equal(out, expected, ignore_attr = TRUE, info = method)
    # Every patient's days once each, from 1 to the end of follow-up.
    expect_equal(as.vector(table(out$rid)), cgd$futime, info = method)
  }
})

test_that("rid takes each id as the method can keep it, rows refusing the rest", {
  cases <- data.frame(
    id = c("7", "5.0", "'12'", "NULL", "-3", "'C-001'", "2.5", "x'00ff'", "'007'", "1e15", "''"),
    rows = c(TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE),
    shown = c(NA, NA, NA, NA, NA, "'C-001'", "2.5", "x'00ff'", "'007'", "1.0e+15", "''"),
    stringsAsFactors = FALSE
  )
  # The text of 1e15 with 17 digits is 1000000000000000.0, a whole number to the rows method.
  cases$rows[cases$id == "1e15"] <- real_text_digits() == 17
  for (i in seq_len(nrow(cases))) {
    case <- cases[i, ]
    path <- local_db(c("CREATE TABLE src (id, b INTEGER, e INTEGER, x TEXT, amt REAL)",
                       sprintf("INSERT INTO src VALUES (%s, 1, 2, 'a', 4)", case$id)))
    source_id <- read_sql(path, "SELECT typeof(id) AS type, quote(id) AS value FROM src")
    expect_equal(expand(path, method = "bulk"), 2, info = case$id)
    # The id as the source holds it, storage class and value.
    exact <- read_sql(path, "SELECT DISTINCT typeof(rid) AS type, quote(rid) AS value FROM out")
    expect_equal(exact, source_id, info = case$id)
    if (case$rows) {
      expect_equal(expand(path, method = "rows"), 2, info = case$id)
      expect_equal(read_sql(path, "SELECT count(*) AS n FROM out")$n, 2L)
    } else {
      expect_error(expand(path, method = "rows"), paste0(
        "id ", case$shown, " in column 'id' is not a whole number, and method = \"rows\" reads ",
        "ids as whole numbers; method = \"bulk\" keeps them exactly. Nothing was changed."),
        fixed = TRUE)
    }
  }
})

test_that("a row id serves as id_col, and rid is then an INTEGER", {
  path <- local_db(c("CREATE TABLE src (b INTEGER, e INTEGER, x TEXT, amt REAL)",
                     "INSERT INTO src VALUES (1, 2, 'a', 4), (5, 5, 'b', 1)"))
  for (method in c("rows", "bulk")) {
    expect_equal(expand(path, id_col = "rowid", method = method, overwrite = TRUE), 3)
    expect_equal(read_out(path)$rid, c(1L, 1L, 2L))
    expect_equal(out_types(path)[["rid"]], "INTEGER")
  }
})

test_that("both ways of the bulk method read ids, dates and amounts as the R function does", {
  sources <- list(
    text_ids = c("('C-1', 1, 3, 'a', '30')", "(NULL, 2, 2, 'b', ' 4 ')", "(2.5, 5, 4, 'c', 1)",
                 "(x'00', 1, 1, 'd', NULL)", "('C-1', 7, 9, 'e', 3)"),
    dates = c("('A', '2024-02-28', '2024-03-01', 'a', 3)", "('B', NULL, '2024-01-01', 'b', 1)",
              "('C', '1999-12-31', '2000-01-01', 'c', '2')"),
    bad_amount = c("('A', 1, 2, 'a', 2)", "('B', 1, 2, 'b', 'n/a')"),
    bad_bound = c("('A', 1, 2, 'a', 2)", "('B', 1, '2024-01-05 10:00', 'b', 1)"),
    mixed_rows = c("('A', '2024-01-01', '2024-01-02', 'a', 2)", "('B', 1, 2, 'b', 1)")
  )
  for (name in names(sources)) {
    path <- local_db(c("CREATE TABLE src (id, b, e, x TEXT, amt)",
                       paste("INSERT INTO src VALUES", paste(sources[[name]], collapse = ", "))))
    runs <- both_methods(path, c("x", "amt"), options = list(checked_values = TRUE, id_type = ""),
                         methods = c(writer = "bulk writer", statement = "bulk one statement"))
    expect_identical(runs$statement, runs$writer, label = name)
    if (name == "text_ids") {
      expect_equal(runs$writer$out$`quote("rid")`, c(rep("'C-1'", 3), rep("NULL", 1), "X'00'",
                                                      rep("'C-1'", 3)))
      expect_equal(runs$writer$out$`quote("amt")`, c(rep("10.0", 3), "4.0", "NULL", rep("1.0", 3)))
    }
    if (name == "dates") {
      expect_equal(runs$writer$out$`quote("pos")`,
                   c("'2024-02-28'", "'2024-02-29'", "'2024-03-01'", "'1999-12-31'", "'2000-01-01'"))
    }
  }
  expect_match(runs$writer$outcome$value, "source row B: the range bounds 1 and 2 are numbers",
               fixed = TRUE)
})
