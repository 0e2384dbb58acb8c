test_that("a database that cannot be opened is an R error naming the path", {
  dir <- withr::local_tempdir()
  for (path in c(file.path(dir, "no such dir", "db.sqlite"), dir, "50% of /nowhere/x.db")) {
    expect_error(expand(path),
                 paste0("[expand_table] Could not open SQLite database '", path, "'.\n"),
                 fixed = TRUE)
  }
  expect_length(dir(dir), 0)
})

test_that("a path to a missing file creates the database and its empty output table", {
  path <- file.path(withr::local_tempdir(), "new.sqlite")
  expect_output(
    expect_warning(count <- expand_native(path),
                   "[expand_table] the source query failed: no such table: src.", fixed = TRUE),
    "[sqlite_con] exec_callback ERROR: no such table: src", fixed = TRUE
  )
  expect_identical(count, 0L)
  expect_equal(table_names(path), "out")
})

test_that("a misspelt column fails the query instead of copying its own name", {
  path <- source_db()
  for (args in list(list(copy_cols = "nosuch"), list(exp_cols = "nosuch"),
                    list(begin_col = "nosuch"))) {
    expect_output(
      expect_warning(count <- do.call(expand_native, c(list(path), args)),
                     "[expand_table] the source query failed: no such column: nosuch.",
                     fixed = TRUE),
      "exec_callback ERROR: no such column: nosuch", fixed = TRUE
    )
    expect_identical(count, 0L)
    expect_equal(nrow(out_rows(path)), 0)
  }
  run_sql(path, c("CREATE TABLE noid (b, e, x, amt)", "INSERT INTO noid VALUES (1, 2, 'x', 3)"))
  expect_output(
    expect_warning(expect_identical(expand_native(path, source_table = "noid"), 0L),
                   "no such column: id", fixed = TRUE),
    "exec_callback ERROR: no such column: id", fixed = TRUE
  )
})

test_that("an output table that cannot be created is an R error and leaves no table", {
  path <- source_db()
  for (args in list(list(copy_cols = "id"), list(pos_col = "rid"), list(copy_cols = "pos"),
                    list(copy_types = "PRIMARY KEY"), list(out_table = "sqlite_x"))) {
    run_sql(path, "CREATE TABLE IF NOT EXISTS out (old)")
    if (!is.null(args$out_table)) run_sql(path, "DROP TABLE out")
    expect_output(
      expect_error(do.call(expand_native, c(list(path), args)), "[expand_table] Create table error!",
                   fixed = TRUE),
      "[sqlite_con] Create_table (prepare) ERROR: SQLITE_ERROR", fixed = TRUE
    )
    expect_equal(table_names(path), "src")
  }
})

test_that("an output table that cannot be dropped is an R error and leaves everything as it was", {
  path <- source_db()
  run_sql(path, "CREATE VIEW out AS SELECT * FROM src")
  expect_error(expand(path), "Drop table error!", fixed = TRUE)
  expect_equal(read_sql(path, "SELECT type, name FROM sqlite_master ORDER BY name"),
               data.frame(type = c("view", "table"), name = c("out", "src")))
})

test_that("inserts that fail are logged, counted and reported in a warning", {
  path <- local_db(c("CREATE TABLE src (id, b, e, x, amt)",
                     "INSERT INTO src VALUES (1, 1, 3, 'x', 3)",
                     "INSERT INTO src VALUES (2, 1, 2, 'y', 2)"))
  # The declared type makes the copy column unique, so repeated values fail.
  output <- capture.output(
    expect_warning(count <- expand(path, copy_types = "TEXT UNIQUE"),
                   "[expand_table] 3 of 5 attempted rows were not inserted.", fixed = TRUE)
  )
  expect_identical(count, 5L)
  # Each failure leaves the next position's bindings intact.
  expect_equal(out_rows(path)[c("id", "pos", "x")],
               data.frame(id = c(1L, 4L), pos = c(1L, 1L), x = c("x", "y")))
  step_line <- "[sqlite_stmt] step error: SQLITE_CONSTRAINT\t19\tAbort due to constraint violation"
  callback_line <- "[expand_table.expand_callback] Step error!"
  expect_equal(output, c(step_line, paste0(callback_line, step_line),
                         paste0(callback_line, step_line), callback_line))
})
