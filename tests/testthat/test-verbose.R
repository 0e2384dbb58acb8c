test_that("a verbose run prints its progress lines first and the log text when it ends", {
  # The R function's run keeps SQLite's synchronous level FULL (2); the .Call
  # entry point switches it off (0) for the transaction, as it always has.
  runs <- list(
    list(run = function(path) expand(path, verbose = TRUE, method = "rows"), level = 2),
    list(run = function(path) expand_native(path, verbose = TRUE), level = 0)
  )
  for (run in runs) {
    path <- source_db()
    output <- capture.output(count <- run$run(path))
    expect_identical(count, 3L)
    expect_equal(output, c(
      "[expand_table] Opening Database",
      "[expand_table] Drop table success.",
      "[expand_table] SQL: 'CREATE TABLE IF NOT EXISTS \"out\" (id INTEGER , rid INTEGER, \"pos\" INTEGER, \"x\" TEXT, \"amt\" REAL, PRIMARY KEY(id));'",
      "[expand_table] Create table success.",
      "[expand_table] SQL: 'INSERT INTO \"out\" (id, rid, \"pos\", \"x\", \"amt\") VALUES (?, ?, ?, ?, ?);'",
      "[expand_table] SQL: 'SELECT id, \"b\", \"e\", \"x\", \"amt\" FROM \"src\";'",
      "[expand_table] Closing database.",
      "[expand_table] Finished.",
      "[sqlite_con] Connection opened.",
      sprintf("[sqlite_con] Synchronous status: %d.", run$level),
      sprintf("[sqlite_con] Synchronous status: %d.", run$level),
      "[sqlite_con] Begin Database transaction.",
      "[sqlite_con] drop_table 'out' success.",
      "[sqlite_con] Table creation success.",
      "[sqlite_con] Database transaction committed.",
      "[sqlite_con] Synchronous status: 2.",
      "[sqlite_con] Synchronous status: 2.",
      "[sqlite_con] Journal mode: DELETE",
      "[sqlite_con] Database connection closed.",
      "[sqlite_con] Destructed."
    ), info = run$level)
  }
})

test_that("a quiet run prints nothing: the entry point's error lines of the log go into the R function's warning", {
  path <- source_db()
  expect_silent(expand(path))
  expect_silent(expand_native(path))
  run_sql(path, "INSERT INTO src VALUES (2, NULL, 1, 'y', 1)")
  line <- "[expand_table.expand_callback] NULL range bound in source row 2; row skipped."
  output <- capture.output(expect_warning(expand_native(path)))
  expect_equal(output, line)
  for (method in c("rows", "bulk")) {
    outcome <- run_outcome(expand(path, method = method))
    expect_equal(outcome$output, character(), info = method)
    expect_equal(outcome$warnings, with_reports(
      "[expand_table] 1 source rows with a NULL range bound were skipped.",
      "[expand_table.expand_callback] NULL range bound in the source row with id 2; row skipped."),
      info = method)
  }
})
