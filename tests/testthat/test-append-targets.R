# Tables that an append adds to and that pass the check of their columns, but
# number, refuse or drop rows in their own way: every way of writing gives the
# same table, ids and counts, or the same refusal before anything changes.

ways <- c(rows = "rows", writer = "bulk writer", one = "bulk one statement")
# The R function's reading of a source with INTEGER ids and bounds.
r_function <- list(checked_values = TRUE, id_type = "INTEGER", begin_type = "INTEGER")
appended_rows <- c("(1, 3, 5, 'x', 30)", "(2, 1, 2, 'y', 4)")
old_rows <- "INSERT INTO out (id, rid, pos, x, amt) VALUES (1, 0, 0, 'old', 0), (2, 0, 0, 'old', 0),
  (3, 0, 0, 'old', 0), (4, 0, 0, 'old', 0), (5, 0, 0, 'old', 0)"

# Each way adds src (rows) to the out table that sql makes, on its own copy:
# what the call showed, the table afterwards, and whether the file is sound
# with its source as it was.
append_each_way <- function(rows, sql, options = r_function) {
  path <- source_db(rows)
  run_sql(path, sql)
  lapply(ways, function(way) {
    copy <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(path, copy)
    before <- file_state(copy)
    outcome <- run_outcome(expand_with(copy, way, append = TRUE, options = options))
    list(outcome = outcome, before = before, after = file_state(copy),
         out = read_sql(copy, "SELECT CAST(id AS TEXT) AS id, * FROM out ORDER BY out.id")[-2],
         integrity = integrity(copy),
         src_kept = identical(before$rows$src, file_state(copy)$rows$src))
  })
}

test_that("tables that number otherwise get the ids after their largest id from every way", {
  columns <- "rid INTEGER, pos INTEGER, x TEXT, amt REAL"
  targets <- list(
    descending = sprintf("CREATE TABLE out (id INTEGER PRIMARY KEY DESC, %s)", columns),
    autoincrement = c(sprintf("CREATE TABLE out (id INTEGER PRIMARY KEY AUTOINCREMENT, %s)",
                              columns),
                      old_rows, "UPDATE sqlite_sequence SET seq = 100"),
    without_rowid = sprintf("CREATE TABLE out (id INTEGER PRIMARY KEY, %s) WITHOUT ROWID", columns))
  added <- data.frame(id = as.character(6:10), rid = c(1L, 1L, 1L, 2L, 2L),
                      pos = c(3L, 4L, 5L, 1L, 2L), x = c("x", "x", "x", "y", "y"),
                      amt = c(10, 10, 10, 2, 2))
  old <- data.frame(id = as.character(1:5), rid = 0L, pos = 0L, x = "old", amt = 0)
  for (name in names(targets)) {
    sql <- targets[[name]]
    if (!old_rows %in% sql) sql <- c(sql, old_rows)
    results <- append_each_way(appended_rows, sql)
    for (way in names(results)) {
      result <- results[[way]]
      info <- paste(name, way)
      expect_equal(result$outcome, list(value = 5L, warnings = character(), output = character()),
                   info = info)
      expect_equal(result$out, rbind(old, added), info = info)
      expect_equal(result$integrity, "ok", info = info)
      expect_true(result$src_kept, info = info)
    }
  }
  # A verbose run says why it numbers each row itself.
  path <- source_db(appended_rows)
  run_sql(path, c(targets$descending, old_rows))
  output <- capture.output(expand(path, overwrite = FALSE, append = TRUE, verbose = TRUE))
  expect_true(paste("[expand_table] Each id is written as a number: its id is no rowid alias",
                    "(INTEGER PRIMARY KEY DESC).") %in% output)
})

# The output table's columns, with what each case adds to x, to amt and after it.
constrained_columns <- "(id INTEGER PRIMARY KEY, rid INTEGER, pos INTEGER, x TEXT%s, amt REAL%s%s)"

# Appends rows to an output table made with sql, in every way: each fails
# the same rows, whose ids stay unused, and writes the rest alike.
expect_same_rows_fail <- function(cases) {
  for (name in names(cases)) {
    case <- cases[[name]]
    results <- append_each_way(case$rows, c(paste("CREATE TABLE out", case$sql), old_rows))
    for (way in names(results)) {
      result <- results[[way]]
      info <- paste(name, way)
      expect_identical(result$outcome$value, 5L - as.integer(case$failed), info = info)
      expect_equal(result$outcome$warnings,
                   sprintf("[expand_table] %d of 5 attempted rows were not inserted.", case$failed),
                   info = info)
      expect_equal(result$out$id, as.character(c(1:5, case$ids)), info = info)
      expect_equal(result$out[-1], results$rows$out[-1], info = info)
      expect_equal(result$integrity, "ok", info = info)
    }
  }
}

test_that("a table's own NOT NULL and CHECK constraints fail the same rows in every way", {
  expect_same_rows_fail(list(
    not_null = list(sql = sprintf(constrained_columns, " NOT NULL", "", ""),
                    rows = c("(1, 3, 5, 'x', 30)", "(2, 1, 2, NULL, 4)"), ids = 6:8, failed = 2),
    check = list(sql = sprintf(constrained_columns, "", " CHECK (amt < 5)", ""),
                 rows = appended_rows, ids = 9:10, failed = 3)))
})

test_that("a table's own generated columns fail the same rows in every way", {
  skip_without_generated_columns()
  expect_same_rows_fail(list(
    generated = list(sql = sprintf(constrained_columns, "", "", paste(
      ", twice INTEGER GENERATED ALWAYS AS (CASE pos WHEN 4 THEN NULL ELSE 2 * pos END)",
      "STORED NOT NULL")), rows = appended_rows, ids = c(6L, 8:10), failed = 1)))
})

test_that("rows that a trigger ignores are not counted as written, in every way", {
  trigger <- c(paste("CREATE TABLE out (id INTEGER PRIMARY KEY, rid INTEGER, pos INTEGER, x TEXT,",
                     "amt REAL)"), old_rows,
               paste("CREATE TRIGGER skip BEFORE INSERT ON out WHEN NEW.pos = 4",
                     "BEGIN SELECT RAISE(IGNORE); END"))
  for (result in append_each_way(appended_rows, trigger)) {
    expect_equal(result$outcome$value, 4L)
    expect_equal(result$outcome$warnings, paste(
      "[expand_table] 1 of 5 attempted rows were not written: a trigger of the output table",
      "ignored them."))
    # The ignored position used up its id, as a failed one does.
    expect_equal(result$out$id, as.character(c(1:6, 8:10)))
    expect_equal(result$out$pos, c(rep(0L, 5), 3L, 5L, 1L, 2L))
    expect_equal(result$integrity, "ok")
  }
  # The R function returns what SQLite wrote.
  path <- source_db(appended_rows)
  run_sql(path, trigger)
  for (method in c("rows", "bulk")) {
    expect_warning(written <- expand(path, overwrite = FALSE, append = TRUE, method = method),
                   "1 of 5 attempted rows were not written", fixed = TRUE)
    expect_identical(written, 4L, label = method)
  }
})

test_that("a table with fewer ids left than the run writes is refused, and nothing changes", {
  top <- "9223372036854775807"
  target <- function(last_id) {
    c("CREATE TABLE out (id INTEGER PRIMARY KEY, rid INTEGER, pos INTEGER, x TEXT, amt REAL)",
      sprintf("INSERT INTO out VALUES (%s, 0, 0, 'old', 0)", last_id))
  }
  cases <- list(
    list(last_id = "9223372036854775806", error = paste(
      "out_table 'out' has 1 id left after its largest id 9223372036854775806, fewer than this",
      "run writes; nothing was changed.")),
    list(last_id = "9223372036854775803", error = paste(
      "out_table 'out' has 4 ids left after its largest id 9223372036854775803, fewer than this",
      "run writes; nothing was changed.")),
    list(last_id = top, error = "out_table 'out' has no ids left after its largest id."))
  for (case in cases) {
    for (way in names(ways)) {
      result <- append_each_way(appended_rows, target(case$last_id))[[way]]
      info <- paste(case$last_id, way)
      expect_equal(result$outcome$value, paste("error:", case$error), info = info)
      expect_equal(result$after, result$before, info = info)
      expect_equal(result$integrity, "ok", info = info)
    }
  }
  # Exactly as many ids as the run needs: the last one is the largest integer.
  for (result in append_each_way(appended_rows, target("9223372036854775802"))) {
    expect_equal(result$outcome$value, 5L)
    expect_equal(result$out$id, c(sprintf("922337203685477580%d", 2:6), top))
  }
  path <- source_db(appended_rows)
  run_sql(path, target("9223372036854775806"))
  for (method in c("rows", "bulk")) {
    expect_error(expand(path, overwrite = FALSE, append = TRUE, method = method),
                 "has 1 id left after its largest id", class = "quorvane_argument_error")
  }
})

test_that("an id of another numeric affinity appends to rid, as 1L and 1 are one number", {
  path <- source_db(appended_rows)
  run_sql(path, c(paste("CREATE TABLE out (id INTEGER PRIMARY KEY, rid REAL, pos INTEGER, x TEXT,",
                        "amt REAL)"), "INSERT INTO out VALUES (1, 0.5, 0, 'old', 0)"))
  for (method in c("rows", "bulk")) {
    copy <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(path, copy)
    expect_identical(expand(copy, overwrite = FALSE, append = TRUE, method = method), 5L)
    expect_equal(read_sql(copy, "SELECT typeof(rid) AS type, rid FROM out ORDER BY id"),
                 data.frame(type = "real", rid = c(0.5, 1, 1, 1, 2, 2)), info = method)
  }
  # Text is another affinity.
  run_sql(path, c("DROP TABLE out", paste("CREATE TABLE out (id INTEGER PRIMARY KEY, rid TEXT,",
                                          "pos INTEGER, x TEXT, amt REAL)")))
  before <- file_state(path)
  expect_error(expand(path, overwrite = FALSE, append = TRUE),
               "has other columns than this call writes", class = "quorvane_argument_error")
  expect_equal(file_state(path), before)
})

test_that("an empty date source appends to a day table, and a table from one takes later days", {
  path <- local_db(c(
    "CREATE TABLE stays (id INTEGER, b TEXT, e TEXT, amt REAL)",
    "INSERT INTO stays VALUES (1, '2024-01-30', '2024-02-01', 3)",
    "CREATE TABLE none (id INTEGER, b TEXT, e TEXT, amt REAL)",
    "CREATE TABLE unbounded (id INTEGER, b TEXT, e TEXT, amt REAL)",
    "INSERT INTO unbounded VALUES (2, NULL, NULL, 1)"))
  days <- function(source, out, method, ...) {
    expand_table(path, source, out, "b", "e", "day", exp_cols = "amt", method = method, ...)
  }
  expected <- data.frame(id = 1:3, rid = 1L, day = c("2024-01-30", "2024-01-31", "2024-02-01"),
                         amt = 1)
  for (method in c("rows", "bulk")) {
    run_sql(path, c("DROP TABLE IF EXISTS days", "DROP TABLE IF EXISTS later"))
    expect_identical(days("stays", "days", method), 3L)
    expect_identical(days("none", "days", method, append = TRUE), 0L)
    before <- file_state(path)
    expect_error(days("unbounded", "days", method, append = TRUE), paste(
      "the source has 1 row and it does not expand (1 with a NULL range bound); nothing was",
      "changed."), fixed = TRUE, class = "quorvane_source_error")
    expect_equal(file_state(path), before, info = method)
    expect_equal(out_rows(path, "days"), expected, info = method)
    # The day column of a table made from no rows is declared as the bounds are.
    expect_identical(days("none", "later", method), 0L)
    expect_equal(read_sql(path, "PRAGMA table_info(later)")$type[3], "TEXT", info = method)
    expect_identical(days("stays", "later", method, append = TRUE), 3L)
    expect_equal(out_rows(path, "later"), expected, info = method)
  }
})
