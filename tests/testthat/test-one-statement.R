# The bulk method writes short ranges with one INSERT ... SELECT inside
# SQLite, over the source and its positions table, and everything else with
# its writer: both ways must give the same table and the same outcome.

one_and_writer <- function(path, columns, ...) {
  both_methods(path, columns, ..., methods = c(writer = "bulk writer", one = "bulk one statement"))
}

# The SQL lines that a verbose run of method prints.
printed_sql <- function(path, method, ...) {
  copy <- withr::local_tempfile(fileext = ".sqlite")
  file.copy(path, copy)
  output <- utils::capture.output(suppressWarnings(expand_with(copy, method, verbose = 1L, ...)))
  grep("SQL: 'INSERT", output, value = TRUE)
}

in_sqlite <- function(sql) any(grepl("quorvane_positions(", sql, fixed = TRUE))

test_that("one statement and the writer give the same table, count, log lines and warning", {
  lengths <- c(1, 3, 1, 2, 30, 1, 1, 7, 200, 1, 4, 1, 65, 1, 1, 12)
  sources <- list(
    short = list(rows = sprintf("(%d, %d, %d, 'v%d', %d.5)", 1:300, 1:300, 1:300 + 1:300 %% 3,
                                1:300, 1:300)),
    long = list(rows = c("(1, 1, 500, 'a', 500)", "(2, -3, 200, 'b', 1e5)",
                         "(3, 9223372036854775800, 9223372036854775807, 'top', 8)")),
    mixed = list(rows = sprintf("(%d, 10, %d, 'm%d', %d)", seq_along(lengths), 9 + lengths,
                                seq_along(lengths), lengths)),
    # NULL ids, bounds and values, more NULL-bound rows than the log shows,
    # and ranges whose last position comes before their first.
    nulls_inverted = list(
      rows = c("(NULL, 1, 2, NULL, NULL)", "(2, NULL, 3, 'b', 1)", "(3, 1, NULL, 'c', 1)",
               "(4, 5, 4, 'inverted', 9)", sprintf("(%d, NULL, NULL, 'n', 1)", 5:16),
               "(17, 9, 1, 'inverted', 1)", "(18, 2, 3, 'e', 4)")
    ),
    # Also whole REAL bounds past 1e15, 17-digit REALs and BLOBs.
    affinities = affinity_case(
      "(6, 1e15, 1000000000000002.0, 0.1 + 0.2, 0.1 + 0.2, 1e300 / 7, 5e-324, x'00ff', 1.0 / 3)",
      "(7, 1, 2, NULL, NULL, NULL, NULL, NULL, NULL)",
      "(8, 1, 2, -0.0, '-12', '1.50', '  3 ', x'', 123456789.123456789)"),
    # A constraint on a copy type: one statement would stop at the first
    # failure, so both ways write with the writer.
    unique = list(types = "TEXT UNIQUE",
                  rows = c("(1, 1, 3, 'a', 3)", "(2, 1, 2, 'a', 2)", "(3, 1, 2, 'b', 1)")),
    not_null = list(types = "INTEGER NOT NULL",
                    rows = c("(1, 1, 3, NULL, 3)", "(2, 1, 2, 5, 2)", "(3, 1, 2, NULL, 1)")),
    # The source's own order: a view's ORDER BY, and a table that a covering
    # index could be scanned by.
    view_order = list(rows = sprintf("(%d, 1, %d, 'v%d', %d)", 1:50, 1:50 %% 4, 1:50, 1:50),
                      source = "ordered",
                      sql = "CREATE VIEW ordered AS SELECT * FROM src ORDER BY x DESC, id"),
    covering = list(rows = sprintf("(%d, 1, %d, 'v%d', %d)", 50:1, 1:50 %% 3 + 1, 50:1, 1:50),
                    sql = "CREATE INDEX covering ON src (x, id, b, e, amt)")
  )
  for (name in names(sources)) {
    case <- source_case(sources[[name]])
    runs <- one_and_writer(case$path, c(case$columns, "amt"), copy_cols = case$columns,
                           copy_types = case$types, source_table = case$source_table)
    expect_identical(runs$one, runs$writer, label = name)
    expect_gt(nrow(runs$writer$out), 0)
    # Where one statement is exact, it is what ran.
    expect_identical(in_sqlite(printed_sql(case$path, "bulk one statement",
                                           copy_cols = case$columns, copy_types = case$types,
                                           source_table = case$source_table)),
                     !name %in% c("unique", "not_null"), label = name)
  }
})

test_that("a WITHOUT ROWID source and a view that computes its values give the same table", {
  path <- local_db(c(
    "CREATE TABLE src (id TEXT PRIMARY KEY, b, e, x, amt) WITHOUT ROWID",
    paste("INSERT INTO src VALUES", paste(sprintf("('k%03d', 1, %d, 'v%d', %d)", 60:1, 1:60 %% 5,
                                                  1:60, 1:60), collapse = ", ")),
    "CREATE VIEW computed AS SELECT id, b + 1 AS b, e * 2 AS e, upper(x) AS x, amt / 3 AS amt FROM src"
  ))
  # Read as the entry point reads ids (integers) and as the R function does
  # (the text itself, which its one statement takes from the source); k001's
  # range is inverted.
  readings <- list(entry = list(), r_function = list(checked_values = TRUE, id_type = ""))
  for (source_table in c("src", "computed")) for (reading in names(readings)) {
    label <- paste(source_table, reading)
    runs <- one_and_writer(path, c("x", "amt"), source_table = source_table,
                           options = readings[[reading]])
    expect_identical(runs$one, runs$writer, label = label)
    expect_gt(nrow(runs$one$out), 100)
    expect_identical(runs$one$out$`quote("rid")`[[1]], if (reading == "entry") "0" else "'k002'",
                     label = label)
  }
  # A value that the view computes anew on every read stays one value for
  # all positions of its source row.
  run_sql(path, paste("CREATE VIEW drawn AS SELECT CAST(substr(id, 2) AS INTEGER) AS id, b,",
                      "e + 3 AS e, random() AS x, amt FROM src"))
  expect_equal(expand_with(path, "bulk one statement", source_table = "drawn"), 300L)
  drawn <- read_sql(path, "SELECT count(DISTINCT x) AS n, count(DISTINCT rid) AS rids FROM out")
  expect_equal(drawn, data.frame(n = 60L, rids = 60L))
})

test_that("a source query that fails part way ends both ways alike", {
  path <- local_db(c(
    "CREATE TABLE src (id, b, e, x, amt)",
    paste("INSERT INTO src VALUES", paste(sprintf("(%d, 1, 2, 'v%d', %d)", 1:100, 1:100, 1:100),
                                          collapse = ", ")),
    "CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')",
    paste("CREATE VIEW failing_amt AS SELECT id, b, e, x, CASE WHEN id = 90",
          "THEN abs(-9223372036854775807 - 1) ELSE amt END AS amt FROM src"),
    paste("CREATE VIEW failing_copy AS SELECT id, b, e, CASE WHEN id = 40",
          "THEN abs(-9223372036854775807 - 1) ELSE x END AS x, amt FROM src")
  ))
  for (source_table in c("failing_amt", "failing_copy")) {
    runs <- lapply(c(writer = "bulk writer", one = "bulk one statement"), function(method) {
      copy <- withr::local_tempfile(fileext = ".sqlite")
      file.copy(path, copy)
      list(outcome = run_outcome(expand_with(copy, method, source_table = source_table)),
           out = read_sql(copy, "SELECT * FROM out"), integrity = integrity(copy))
    })
    expect_identical(runs$one, runs$writer, label = source_table)
    expect_match(runs$one$outcome$value, "Source query error: integer overflow", fixed = TRUE)
    expect_equal(runs$one$out, data.frame(kept = "earlier output"))
    expect_equal(runs$one$integrity, "ok")
  }
})

test_that("the bulk method writes short ranges in one statement and long ones with its writer", {
  short <- source_db(sprintf("(%d, 1, %d, 'v%d', 1)", 1:40, 1:40 %% 16 + 1, 1:40))
  long <- source_db(sprintf("(%d, 1, %d, 'v%d', 1)", 1:40, 1:40 %% 16 + 30, 1:40))
  expect_true(in_sqlite(printed_sql(short, "bulk")))
  expect_false(in_sqlite(printed_sql(long, "bulk")))
  expect_true(in_sqlite(printed_sql(long, "bulk one statement")))
  expect_false(in_sqlite(printed_sql(short, "bulk writer")))
  # Where one statement is not exact: a constraint, or a table that takes the
  # positions table's name.
  expect_false(in_sqlite(printed_sql(short, "bulk", copy_types = "TEXT CHECK (1)")))
  run_sql(short, "CREATE TABLE Quorvane_Positions (x)")
  expect_false(in_sqlite(printed_sql(short, "bulk one statement")))
  expect_equal(expand_with(short, "bulk"), sum(1:40 %% 16 + 1))
})

test_that("the progress bar's total is the source's positions on every way of writing", {
  # 20,000 ranges of 3 positions, a NULL bound and an inverted range: 60,000.
  path <- local_db(c(
    "CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, x TEXT, amt REAL)",
    paste("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)",
          "INSERT INTO src SELECT i, i, i + 2, 'x' || i, 3 FROM n"),
    "INSERT INTO src VALUES (20001, NULL, 5, 'n', 1), (20002, 9, 2, 'i', 1)"
  ))
  for (method in c("rows", "bulk writer", "bulk one statement")) {
    copy <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(path, copy)
    # The helper goes to the child as an argument: the child has no helpers.
    environment(expand_with) <- globalenv()
    child <- start_child(function(path, method, expand_with) {
      loadNamespace("quorvane")
      options(cli.progress_show_after = 0)
      suppressWarnings(expand_with(path, method, progress = TRUE))
    }, copy, method, expand_with)
    result <- wait_child(child)
    expect_equal(result$value, 60000L, label = method)
    expect_match(result$err, "/60,000 positions |", fixed = TRUE, label = method)
  }
})

test_that("appending gives the same ids and failures both ways, a trigger on the table included", {
  path <- source_db(sprintf("(%d, 1, %d, 'v%d', %d)", 1:30, 1:30 %% 4 + 1, 1:30 %% 7, 1:30))
  appended <- lapply(c(writer = "bulk writer", one = "bulk one statement"), function(method) {
    copy <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(path, copy)
    first <- expand_with(copy, "bulk writer")
    plain <- run_outcome(expand_with(copy, method, append = TRUE))
    sql <- printed_sql(copy, method, append = TRUE)
    # A trigger on the table appended to that fails the rows of one source row.
    run_sql(copy, paste("CREATE TRIGGER no_3 BEFORE INSERT ON out WHEN NEW.rid = 3",
                        "BEGIN SELECT RAISE(FAIL, 'no 3'); END"))
    triggered <- run_outcome(expand_with(copy, method, append = TRUE))
    list(first = first, plain = plain, triggered = triggered, in_sqlite = in_sqlite(sql),
         out = out_exact(copy, c("x", "amt")))
  })
  expect_true(appended$one$in_sqlite)
  appended$one$in_sqlite <- appended$writer$in_sqlite
  expect_identical(appended$one, appended$writer)
  expect_equal(max(as.numeric(appended$one$out$`quote("id")`)), 3 * sum(1:30 %% 4 + 1))
  expect_match(appended$one$triggered$warnings, "4 of 75 attempted rows were not inserted")
})
