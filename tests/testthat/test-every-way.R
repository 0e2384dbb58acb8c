# Every way of writing (rows, the bulk writer and the one statement) with the
# R function's reading gives the same table cell by cell, the same first error
# and the same messages.

r_reading <- list(checked_values = TRUE, id_type = "", keep_existing = TRUE)
every_way <- c(rows = "rows", writer = "bulk writer", one = "bulk one statement")

# The runs of every way on copies of a database made of sql, with the source
# as it was before them.
runs_of <- function(sql, columns = c("x", "amt"), ..., options = r_reading, ways = every_way,
                    env = parent.frame()) {
  path <- local_db(sql, env = env)
  runs <- both_methods(path, columns, ..., options = options, methods = ways, env = env)
  list(path = path, runs = runs)
}

expect_same_runs <- function(runs, label) {
  for (way in names(runs)[-1]) expect_identical(runs[[way]], runs[[1]], label = paste(label, way))
}

test_that("a BLOB id stays that BLOB in rid, whose bytes read as another row's id", {
  cases <- list(
    declared = list(sql = "CREATE TABLE src (id INTEGER, b, e, x, amt)", type = "INTEGER",
                    rows = "(X'3132', 1.5, 40, 'a', 1), (12, 50, 50, 'b', 1)"),
    untyped = list(sql = "CREATE TABLE src (id, b, e, x, amt)", type = "",
                   rows = "(X'3132', 1.5, 40, 'a', 1), (12, 50, 50, 'b', 1)"),
    newline = list(sql = "CREATE TABLE src (id BLOB, b, e, x, amt)", type = "BLOB",
                   rows = "(x'0a', 1.5, 30, 'a', 1), (x'0b', 1.5, 30, 'b', 1)")
  )
  for (name in names(cases)) {
    case <- cases[[name]]
    made <- runs_of(c(case$sql, paste("INSERT INTO src VALUES", case$rows)),
                    options = modifyList(r_reading, list(id_type = case$type)),
                    ways = every_way[-1])
    expect_same_runs(made$runs, name)
    out <- made$runs$writer$out
    source_ids <- read_sql(made$path, "SELECT typeof(id) AS t, quote(id) AS q FROM src")
    rids <- unique(out[c('typeof("rid")', 'quote("rid")')])
    expect_equal(unname(as.list(rids)), unname(as.list(source_ids)), label = name)
    first_rows <- sum(out$`quote("rid")` == source_ids$q[[1]])
    expect_equal(first_rows, if (name == "newline") 30 else 40, label = name)
    expect_match(made$runs$writer$outcome$warnings,
                 paste0("(first: the source row with id ", tolower(source_ids$q[[1]]), ", '1.5')"),
                 fixed = TRUE)
    # rows reads ids as whole numbers: a BLOB is refused by its literal.
    expect_match(both_methods(made$path, "x", options = r_reading,
                              methods = c(rows = "rows"))$rows$outcome$value,
                 paste("id", tolower(source_ids$q[[1]]), "in column 'id' is not a whole number"),
                 fixed = TRUE)
  }
})

test_that("messages name a row by its id as SQL writes it, BLOBs as x'..'", {
  made <- runs_of(c("CREATE TABLE src (id, b, e, x, amt)",
                    paste("INSERT INTO src VALUES (X'3132', NULL, 40, 'a', 1), (12, 1, 2, 'b', 1),",
                          "(X'3133', 1, 'abc', 'c', 1)")), ways = every_way[-1])
  expect_same_runs(made$runs, "blob ids")
  expect_equal(made$runs$writer$outcome$value, paste(
    "error: the range bound 'abc' in column 'e' of the source row with id x'3133' is neither",
    "a number nor a date in the form YYYY-MM-DD; nothing was changed."))
  made <- runs_of(c("CREATE TABLE src (id, b, e, x, amt)",
                    "INSERT INTO src VALUES (X'3132', NULL, 40, 'a', 1), (12, 1, 2, 'b', 1)"),
                  ways = every_way[-1], quiet = TRUE)
  expect_same_runs(made$runs, "null bound")
  expect_match(made$runs$writer$outcome$warnings,
               "NULL range bound in the source row with id x'3132'; row skipped.", fixed = TRUE)
})

test_that("faults of the call and the tables come before faults of values on every way", {
  source <- c("CREATE TABLE src (id, b, e, x, amt)",
              "INSERT INTO src VALUES (1, 1, 2, 'a', 1), (2, 1, 'abc', 'b', 1)")
  cases <- list(
    append_other_columns = list(
      sql = "CREATE TABLE out (id INTEGER PRIMARY KEY, rid, pos INTEGER, x TEXT, amt REAL, extra)",
      args = list(append = TRUE), error = "out_table 'out' has other columns than this call"),
    over_view = list(sql = "CREATE VIEW out AS SELECT * FROM src",
                     args = list(options = modifyList(r_reading, list(keep_existing = FALSE))),
                     error = "use DROP VIEW to delete view out"),
    uncreatable = list(sql = character(), args = list(copy_types = "INTEGER PRIMARY KEY"),
                       error = "table \"out\" has more than one primary key"),
    # The bound is read before the expansion value, in the same column.
    bound_and_value = list(sql = "UPDATE src SET b = '2024-01-05', e = 3 WHERE id = 2",
                           args = list(exp_cols = "b", columns = c("x", "b")),
                           error = "'2024-01-05' and 3 of the source row with id 2 are a date")
  )
  for (name in names(cases)) {
    case <- cases[[name]]
    made <- do.call(runs_of, c(list(c(source, case$sql)), case$args))
    expect_same_runs(made$runs, name)
    expect_match(made$runs$rows$outcome$value, case$error, fixed = TRUE, label = name)
    # Nothing was written: the table appended to is still empty, the view a view.
    expect_equal(NROW(made$runs$rows$out), 0, label = name)
  }
})

test_that("an append whose columns no table can have names the user's table", {
  made <- runs_of(c("CREATE TABLE src (id, b, e, x, amt)", "INSERT INTO src VALUES (1, 1, 2, 3, 1)",
                    paste("CREATE TABLE out (id INTEGER PRIMARY KEY, rid, pos INTEGER, x INT,",
                          "amt REAL, extra)")),
                  append = TRUE, copy_types = "INT PRIMARY KEY")
  expect_same_runs(made$runs, "append")
  message <- made$runs$rows$outcome$value
  expect_match(message, paste("error: out_table 'out' has other columns than this call writes:",
                              "(id INTEGER PRIMARY KEY, rid, pos INTEGER, x INT, amt REAL, extra)",
                              "instead of"), fixed = TRUE)
  expect_match(message, "which no table can have (table \"out\" has more than one primary key)",
               fixed = TRUE)
  expect_false(grepl("quorvane_", message))
  expect_equal(read_sql(made$path, "SELECT count(*) AS n FROM out")$n, 0L)
})

test_that("rows counts the REALs that SQLite's reading of their 15-digit text changes", {
  # SQLite reads number texts with long double, which valgrind computes with
  # the 64 bits of a double: the digits then read back otherwise.
  skip_if(nzchar(Sys.getenv("QUORVANE_VALGRIND")), "long double has 64 bits under valgrind")
  skip_if_reals_keep_their_digits()
  path <- local_db("CREATE TABLE src (id, b, e, x, amt)")
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  DBI::dbExecute(con, "INSERT INTO src VALUES (1, 1, 2, ?, 1)",
                 params = list(0x1.c77e69c28f5c3p-11))
  DBI::dbDisconnect(con)
  runs <- both_methods(path, c("x", "amt"), copy_types = "REAL", options = r_reading,
                       methods = every_way)
  expect_identical(runs$one, runs$writer)
  expect_equal(unique(runs$writer$out$`quote("x")`), "8.68785479106009054205e-04")
  stored <- unique(runs$rows$out$`quote("x")`)
  expect_false(stored == "8.68785479106009054205e-04")
  expect_match(runs$rows$outcome$warnings,
               "1 values of copy column 'x' have more than 15 significant digits", fixed = TRUE)
})

test_that("a bound that is no number nor date gets the hint that fits it, on every way", {
  cases <- data.frame(bound = c(
    "'2024-1-5'", "'01/02/2024'", "' 2024-01-05'", "'2023-02-29'", "'2024-01-05 10:00'",
    "'2024-01-05T10:00:00'", "'abc'", "'1000000000-01-01'", "'2024-01-05' || char(0) || 'xxx'"
  ), shown = c(
    "'2024-1-5'", "'01/02/2024'", "' 2024-01-05'", "'2023-02-29'", "'2024-01-05 10:00'",
    "'2024-01-05T10:00:00'", "'abc'", "'1000000000-01-01'", "'2024-01-05\\0xxx'"
  ), fault = c(
    rep("is neither a number nor a date in the form YYYY-MM-DD", 3),
    "names no day of the calendar",
    rep(paste("is an instant (a date and a time), not a day; which day it falls on depends on",
              "the time zone, so nothing was changed. Expand a view that cuts it to days in",
              "the zone you mean: date(b) for UTC, or date(b, 'localtime') for this",
              "computer's zone"), 2),
    "is neither a number nor a date in the form YYYY-MM-DD",
    "has a year beyond those of dates in the form YYYY-MM-DD (-999999999 to 999999999)",
    "holds a NUL character"
  ), stringsAsFactors = FALSE)
  for (i in seq_len(nrow(cases))) {
    case <- cases[i, ]
    made <- runs_of(c("CREATE TABLE src (id, b, e, x, amt)",
                      sprintf("INSERT INTO src VALUES (60, %s, '2024-02-01', 'a', 1)",
                              case$bound)))
    expect_same_runs(made$runs, case$bound)
    ending <- if (grepl("instant", case$fault)) "." else "; nothing was changed."
    expect_equal(made$runs$rows$outcome$value, paste0(
      "error: the range bound ", case$shown, " in column 'b' of the source row with id 60 ",
      case$fault, ending), label = case$bound)
  }
  # The last year of nine digits is a date.
  made <- runs_of(c("CREATE TABLE src (id, b, e, x, amt)",
                    "INSERT INTO src VALUES (1, '999999999-12-30', '999999999-12-31', 'a', 1)"))
  expect_same_runs(made$runs, "last year")
  expect_equal(made$runs$rows$out$`quote("pos")`, c("'999999999-12-30'", "'999999999-12-31'"))
})

test_that("rows writes whole-number ids past 1e15 and of 19 digits as bulk reads them", {
  made <- runs_of(c("CREATE TABLE src (id, b, e, x, amt)",
                    paste("INSERT INTO src VALUES (1e15, 1, 2, 'a', 1),",
                          "('9223372036854775807', 1, 1, 'b', 1), (-4e17, 3, 3, 'c', 1)")))
  expect_identical(made$runs$one, made$runs$writer)
  rids <- function(way) as.numeric(gsub("'", "", made$runs[[way]]$out$`quote("rid")`))
  expect_equal(rids("rows"), rids("writer"))
  expect_equal(made$runs$rows$out$`quote("rid")`,
               c("1000000000000000", "1000000000000000", "9223372036854775807",
                 "-400000000000000000"))
})

test_that("a text id is named as the text it is", {
  made <- runs_of(c("CREATE TABLE src (id, b, e, x, amt)",
                    paste("INSERT INTO src VALUES ('A-1', 1, 2, 'a', 1),",
                          "('A-2', '2024-01-01', 3, 'b', 1)")),
                  ways = every_way[-1])
  expect_same_runs(made$runs, "text id")
  expect_match(made$runs$writer$outcome$value,
               "error: the range bounds '2024-01-01' and 3 of the source row with id 'A-2' are",
               fixed = TRUE)
})

test_that("a row with a bad bound and a bad value is refused for its bound on every way", {
  made <- runs_of(c("CREATE TABLE src (id, b, e, x, amt)",
                    "INSERT INTO src VALUES (1, 1, 2, 'a', 1), (2, 1, 'x', 'b', 'bad')"))
  expect_same_runs(made$runs, "two faults")
  expect_equal(made$runs$rows$outcome$value, paste(
    "error: the range bound 'x' in column 'e' of the source row with id 2 is neither a number",
    "nor a date in the form YYYY-MM-DD; nothing was changed."))
  expect_equal(read_sql(made$path, "SELECT count(*) AS n FROM src")$n, 2L)
})

test_that("a failed insert names its source row, position and SQLite's reason in words", {
  made <- runs_of(c("CREATE TABLE src (id, b, e, x, amt)",
                    paste("INSERT INTO src VALUES (1, 1, 2, 'a', 1), (2, 1, 3, NULL, 1),",
                          "(3, 4, 4, 'c', 1)")),
                  copy_types = "TEXT NOT NULL", quiet = TRUE)
  expect_same_runs(made$runs, "not null")
  expect_equal(made$runs$rows$out$`quote("x")`, c("'a'", "'a'", "'c'"))
  reports <- sprintf(paste("position %d of the source row with id 2 was not inserted: NOT NULL",
                           "constraint failed: out.x"), 1:3)
  expect_equal(made$runs$rows$outcome$warnings,
               with_reports("[expand_table] 3 of 6 attempted rows were not inserted.", reports))
  # A text id, and days as positions.
  made <- runs_of(c("CREATE TABLE src (id, b, e, x, amt)",
                    paste("INSERT INTO src VALUES ('A-0', '2024-01-01', '2024-01-01', 'a', 1),",
                          "('A-1', '2024-02-28', '2024-03-01', NULL, 1)")),
                  copy_types = "TEXT NOT NULL", quiet = TRUE, ways = every_way[-1])
  expect_same_runs(made$runs, "text id")
  expect_match(made$runs$writer$outcome$warnings, paste(
    "position 2024-02-29 of the source row with id 'A-1' was not inserted: NOT NULL constraint",
    "failed: out.x"), fixed = TRUE)
})

test_that("the progress bar follows the count past its estimate and never fails a run", {
  skip_under_valgrind()
  bounds <- list(late_dates = c("'10000-01-01'", "'10000-01-02'"), fractional = c("1.9", "2"))
  for (name in names(bounds)) {
    path <- local_db(c(
      "CREATE TABLE src (id, b, e, x, amt)",
      sprintf(paste("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n",
                    "WHERE i < 300000) INSERT INTO src SELECT i, %s, %s, 'x', 1 FROM n"),
              bounds[[name]][[1]], bounds[[name]][[2]])))
    for (way in every_way) {
      copy <- withr::local_tempfile(fileext = ".sqlite")
      file.copy(path, copy)
      environment(expand_with) <- globalenv()
      child <- start_child(function(path, way, options, expand_with) {
        loadNamespace("quorvane")
        options(cli.progress_show_after = 0)
        suppressWarnings(expand_with(path, way, progress = TRUE, options = options))
      }, copy, way, r_reading, expand_with)
      result <- wait_child(child)
      expect_equal(result$value, 600000L, label = paste(name, way))
      expect_false(grepl("invalid 'times'", result$err), label = paste(name, way))
      expect_equal(read_sql(copy, "PRAGMA integrity_check")[[1]], "ok")
    }
  }
})
