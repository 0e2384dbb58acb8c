test_that("a database that cannot be opened is an R error naming the path", {
  dir <- withr::local_tempdir()
  for (path in c(file.path(dir, "no such dir", "db.sqlite"), dir, "50% of /nowhere/x.db")) {
    expect_error(expand(path),
                 cannot_open(path),
                 fixed = TRUE)
  }
  expect_length(dir(dir), 0)
})

test_that("a missing file or a mistake in the names is an R error that changes nothing", {
  missing <- file.path(withr::local_tempdir(), "new.sqlite")
  expect_error(expand(missing), cannot_open(missing), fixed = TRUE)
  expect_false(file.exists(missing))

  path <- source_db()
  run_sql(path, c("CREATE TABLE noid (b, e, x, amt)", "INSERT INTO noid VALUES (1, 2, 'x', 3)",
                  "CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  before <- read_sql(path, "SELECT * FROM out")
  quoted <- if (newer_than_3_40()) {
    "no such column: \"nosuch\" - should this be a string literal in single-quotes?"
  } else {
    "no such column: nosuch"
  }
  cases <- list(
    list(args = list(source_table = "missing"), message = "no such table: missing"),
    list(args = list(copy_cols = "nosuch"), message = quoted),
    list(args = list(exp_cols = "nosuch"), message = quoted),
    list(args = list(begin_col = "nosuch"), message = quoted),
    list(args = list(source_table = "noid"), message = "no such column: id")
  )
  for (case in cases) {
    # Past the R function, which finds these mistakes itself (test-source-names.R).
    expect_silent(expect_error(do.call(expand_native, c(list(path), case$args)),
                               paste("[expand_table] Source query error:", case$message),
                               fixed = TRUE))
    expect_equal(read_sql(path, "SELECT * FROM out"), before, info = case$message)
  }
})

test_that("a source that reads the output table is refused before anything changes", {
  path <- source_db()
  run_sql(path, c("CREATE TABLE t (id, b, e, x, amt)", "INSERT INTO t VALUES (7, 1, 2, 'old', 4)",
                  "CREATE VIEW v AS SELECT * FROM t",
                  "CREATE VIEW joined AS SELECT src.id, src.b, src.e, t.x, src.amt FROM src JOIN t",
                  "CREATE VIEW counted AS SELECT id, b, e, x, (SELECT count(*) FROM T) AS amt FROM src"))
  before <- read_sql(path, "SELECT * FROM t")
  for (source in c("v", "joined", "counted")) {
    expect_error(expand(path, source_table = source, out_table = "t"),
                 "[expand_table] out_table 't' is read by the source query!", fixed = TRUE)
    expect_equal(read_sql(path, "SELECT * FROM t"), before, info = source)
  }
})

test_that("an output table that cannot be created is an R error and leaves the old one", {
  path <- source_db()
  run_sql(path, c("CREATE TABLE out (old)", "INSERT INTO out VALUES ('kept')"))
  for (args in list(list(copy_cols = "id"), list(pos_col = "rid"), list(copy_cols = "x", pos_col = "x"),
                    list(copy_types = "PRIMARY KEY"))) {
    expect_output(
      expect_error(do.call(expand_native, c(list(path), args)),
                   "[expand_table] Create table error! (", fixed = TRUE),
      "[sqlite_con] Create_table (prepare) ERROR: SQLITE_ERROR", fixed = TRUE
    )
    # The quiet R function says it in the error alone; names that collide it
    # refuses before it opens the file (see the table of arguments).
    refusal <- if (is.null(args$copy_types)) "each output column needs a name of its own." else
      "[expand_table] Create table error! ("
    expect_silent(expect_error(do.call(expand, c(list(path), args)), refusal, fixed = TRUE))
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(old = "kept"))
  }
  reserved <- "[expand_table] Create table error! (object name reserved for internal use: sqlite_x)"
  expect_output(expect_error(expand_native(path, out_table = "sqlite_x"), reserved, fixed = TRUE))
  expect_silent(expect_error(expand(path, out_table = "sqlite_x"), reserved, fixed = TRUE))
  expect_equal(table_names(path), c("out", "src"))
})

test_that("an output table that cannot be dropped is an R error that says why and changes nothing", {
  path <- source_db()
  run_sql(path, c("CREATE VIEW out AS SELECT * FROM src", "CREATE INDEX out2 ON src (x)"))
  before <- read_sql(path, "SELECT type, name FROM sqlite_master ORDER BY name")
  error_of <- function(expr) tryCatch({
    expr
    "no error"
  }, error = conditionMessage)
  # The .Call entry point keeps its bare message; the R function says what it means.
  expect_equal(error_of(expand_native(path)), "Drop table error! (use DROP VIEW to delete view out)")
  expect_equal(error_of(expand(path)), paste("[expand_table] Drop table error! (use DROP VIEW to",
                                             "delete view out); nothing was changed."))
  expect_error(expand(path), class = "quorvane_argument_error")
  expect_error(expand(path, out_table = "out2"),
               "[expand_table] Create table error! (there is already an index named out2)",
               fixed = TRUE)
  expect_equal(read_sql(path, "SELECT type, name FROM sqlite_master ORDER BY name"), before)
})

test_that("inserts that fail are logged, counted and reported in a warning", {
  path <- local_db(c("CREATE TABLE src (id, b, e, x, amt)",
                     "INSERT INTO src VALUES (1, 1, 3, 'x', 3)",
                     "INSERT INTO src VALUES (2, 1, 2, 'y', 2)"))
  # The declared type makes the copy column unique, so repeated values fail.
  sentence <- "[expand_table] 3 of 5 attempted rows were not inserted."
  output <- capture.output(
    expect_warning(count <- expand_native(path, copy_types = "TEXT UNIQUE"), sentence,
                   fixed = TRUE)
  )
  # The entry point counts the positions attempted.
  expect_identical(count, 5L)
  # Each failure leaves the next position's bindings intact.
  written <- data.frame(id = c(1L, 4L), pos = c(1L, 1L), x = c("x", "y"))
  expect_equal(out_rows(path)[c("id", "pos", "x")], written)
  step_line <- "[sqlite_stmt] step error: SQLITE_CONSTRAINT\t19\tAbort due to constraint violation"
  callback_line <- "[expand_table.expand_callback] Step error!"
  expect_equal(output, c(step_line, paste0(callback_line, step_line),
                         paste0(callback_line, step_line), callback_line))

  # The quiet R function counts the rows written and puts the log's reports in its warning.
  for (method in c("rows", "bulk")) {
    outcome <- run_outcome(expand(path, copy_types = "TEXT UNIQUE", method = method))
    expect_equal(outcome, list(value = 2L, warnings = with_reports(sentence, rep(step_line, 3)),
                               output = character()), info = method)
    expect_equal(out_rows(path)[c("id", "pos", "x")], written, info = method)
  }
})

test_that("many failed inserts print the first ten and a count, and the run goes on", {
  path <- local_db(c("CREATE TABLE src (id, b, e, x, amt)",
                     "INSERT INTO src VALUES (1, 1, 100000, 'same', 1e5)",
                     "INSERT INTO src VALUES (2, 1, 1, 'other', 1)"))
  sentence <- "[expand_table] 99999 of 100001 attempted rows were not inserted."
  output <- capture.output(
    expect_warning(count <- expand_native(path, copy_types = "TEXT UNIQUE"), sentence,
                   fixed = TRUE)
  )
  expect_identical(count, 100001L)
  written <- data.frame(id = c(1, 100001), rid = c(1L, 2L), x = c("same", "other"))
  expect_equal(out_rows(path)[c("id", "rid", "x")], written)
  expect_length(output, 12)
  expect_equal(output[11:12], c("[expand_table.expand_callback] Step error!",
                                "[expand_table] 99989 further failed inserts were not shown."))

  step_line <- "[sqlite_stmt] step error: SQLITE_CONSTRAINT\t19\tAbort due to constraint violation"
  outcome <- run_outcome(expand(path, copy_types = "TEXT UNIQUE"))
  expect_equal(outcome, list(value = 2L, warnings = with_reports(sentence, rep(step_line, 3)),
                             output = character()))
  expect_equal(out_rows(path)[c("id", "rid", "x")], written)
})

test_that("NULL range bounds skip their rows, with ten log lines and a count in the warning", {
  path <- source_db(c("(1, 3, 5, 'x', 30)", sprintf("(%d, NULL, 2, 'n', 1)", 2:21)))
  sentence <- "[expand_table] 20 source rows with a NULL range bound were skipped."
  output <- capture.output(
    expect_warning(count <- expand_native(path), sentence, fixed = TRUE)
  )
  expect_identical(count, 3L)
  lines <- sprintf("[expand_table.expand_callback] NULL range bound in source row %d; row skipped.",
                   2:11)
  expect_equal(output, c(
    lines, "[expand_table] 10 further source rows with a NULL range bound were not shown."
  ))
  expect_equal(run_outcome(expand(path)),
               list(value = 3L, warnings = with_reports(sentence, lines[1:3]),
                    output = character()))
})

test_that("a source value of a megabyte reaches the log and the warning cut to 200 characters", {
  # 1e6 characters of two bytes each, made by SQLite itself.
  long <- "replace(hex(zeroblob(500000)), '0', '\u00e9')"
  path <- local_db(c(
    "CREATE TABLE src (id, b, e, x, amt)",
    paste("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12)",
          "INSERT INTO src SELECT i ||", long, ", NULL, 2, 'n', 1 FROM n"),
    paste("INSERT INTO src SELECT 'f' ||", long, ", '1.5' ||", long, ", 2, 'f', 2")
  ))
  cut <- function(text) paste0(substr(text, 1, 200), "...")
  long_text <- strrep("\u00e9", 1e6)
  for (method in c("rows", "bulk")) {
    outcome <- run_outcome(expand_with(path, method))
    expect_identical(outcome$value, 2L, info = method)
    expect_equal(outcome$output, c(
      sprintf("[expand_table.expand_callback] NULL range bound in source row %s; row skipped.",
              vapply(paste0(1:10, long_text), cut, "")),
      "[expand_table] 2 further source rows with a NULL range bound were not shown."
    ), info = method)
    expect_equal(outcome$warnings, paste0(
      "[expand_table] 12 source rows with a NULL range bound were skipped; 1 source rows have ",
      "range bounds that are not whole numbers (first: source row ", cut(paste0("f", long_text)),
      ", '", cut(paste0("1.5", long_text)), "'); they were read by their leading digits."
    ), info = method)
  }
})

# Row 90 of 100 fails in an expansion column of the view that sql makes, which
# only the expansion itself reads: 89 rows have been written by then. Each
# method and journal mode rolls back and says why.
expect_failing_source_rolls_back <- function(sql, message) {
  runs <- list(
    rows = function(path) expand(path, source_table = "failing", method = "rows"),
    bulk = function(path) expand_with(path, "bulk", source_table = "failing"),
    native = function(path) expand_native(path, source_table = "failing")
  )
  for (journal_mode in c("DELETE", "WAL")) for (run in names(runs)) {
    info <- paste(journal_mode, message, run)
    path <- local_db(c(
      paste("PRAGMA journal_mode =", journal_mode),
      "CREATE TABLE src (id, b, e, x, j)",
      paste("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)",
            "INSERT INTO src SELECT i, 1, 2, 'x' || i,",
            "CASE WHEN i = 90 THEN '{\"a\": ' ELSE '{\"a\": 2}' END FROM n"),
      sql,
      "CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"
    ))
    before <- read_sql(path, "SELECT * FROM src")
    outcome <- run_outcome(runs[[run]](path))
    expect_equal(outcome$value, paste0("error: [expand_table] Source query error: ", message,
                                       "; nothing was changed."), info = info)
    expect_equal(outcome$warnings, character(), info = info)
    # The quiet R function says it in its error alone.
    log <- c(paste("[sqlite_con] exec_callback ERROR:", message),
             "SELECT id, \"b\", \"e\", \"x\", \"amt\" FROM \"failing\";")
    expect_equal(outcome$output, if (run == "rows") character() else log, info = info)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"),
                 info = info)
    expect_equal(read_sql(path, "SELECT * FROM src"), before, info = info)
    expect_equal(integrity(path), "ok", info = info)
    expect_equal(read_sql(path, "PRAGMA journal_mode")[[1]], tolower(journal_mode), info = info)
    expect_false(any(file.exists(paste0(path, c("-journal", "-wal")))), info = info)
  }
}

test_that("a source that fails part way rolls back and says why, whatever the method and journal", {
  expect_failing_source_rolls_back(
    paste("CREATE VIEW failing AS SELECT id, b, e, x, CASE WHEN id = 90",
          "THEN abs(-9223372036854775808) ELSE 1 END AS amt FROM src"),
    "integer overflow")
})

test_that("a source that fails part way in a JSON function rolls back and says why", {
  skip_if_not(has_json(), "this SQLite has no JSON functions")
  expect_failing_source_rolls_back(
    "CREATE VIEW failing AS SELECT id, b, e, x, json_extract(j, '$.a') AS amt FROM src",
    "malformed JSON")
})

test_that("rows that all fail to insert roll back with the first failure's reason", {
  path <- source_db(c("(1, 1, 3, NULL, 3)", "(2, 4, 5, NULL, 2)"))
  run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  cases <- list(
    # SQLite names the expression of an unnamed CHECK from 3.32 on, before its table.
    list(type = "TEXT CHECK(0)", reason = paste("CHECK constraint failed:",
                                                if (package_sqlite_version() >= 3032000) "0" else "out")),
    list(type = "INT NOT NULL", reason = "NOT NULL constraint failed: out.x")
  )
  runs <- list(
    rows = function(type) expand(path, copy_types = type, method = "rows"),
    bulk = function(type) expand_with(path, "bulk", copy_types = type),
    native = function(type) expand_native(path, copy_types = type)
  )
  step_line <- "[sqlite_stmt] step error: SQLITE_CONSTRAINT\t19\tAbort due to constraint violation"
  callback_line <- "[expand_table.expand_callback] Step error!"
  for (case in cases) for (run in names(runs)) {
    info <- paste(case$type, run)
    outcome <- run_outcome(runs[[run]](case$type))
    expect_equal(outcome$value, paste0("error: [expand_table] Insert error: none of the 5 rows ",
                                       "could be inserted (", case$reason,
                                       "); nothing was changed."), info = info)
    # Each of the five failures is logged, but by the quiet R function.
    log <- c(step_line, rep(paste0(callback_line, step_line), 4), callback_line)
    expect_equal(outcome$output, if (run == "rows") character() else log, info = info)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"),
                 info = info)
    expect_equal(integrity(path), "ok", info = info)
    expect_false(file.exists(journal(path)), info = info)
  }
  # One row that can be inserted is enough for the run to go through.
  run_sql(path, "UPDATE src SET x = 'x' WHERE id = 2")
  outcome <- run_outcome(expand(path, copy_types = "INT NOT NULL"))
  # The R function counts the rows written; its warning, the attempts.
  expect_identical(outcome$value, 2L)
  expect_equal(outcome$warnings, with_reports(
    "[expand_table] 3 of 5 attempted rows were not inserted.", rep(step_line, 3)))
  expect_equal(out_rows(path)$rid, c(2L, 2L))
})
