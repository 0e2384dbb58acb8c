# The lines of the statements that a verbose run over source_db() prints.
create_line <- paste0(
  "[expand_table] SQL: 'CREATE TABLE IF NOT EXISTS \"out\" (id INTEGER , rid INTEGER, ",
  "\"pos\" INTEGER, \"x\" TEXT, \"amt\" REAL, PRIMARY KEY(id));'")
insert_line <- paste0("[expand_table] SQL: 'INSERT INTO \"out\" (id, rid, \"pos\", \"x\", ",
                      "\"amt\") VALUES (?, ?, ?, ?, ?);'")
select_line <- "[expand_table] SQL: 'SELECT id, \"b\", \"e\", \"x\", \"amt\" FROM \"src\";'"

test_that("the entry point's verbose run prints its progress lines first and the log text last", {
  path <- source_db()
  output <- capture.output(count <- expand_native(path, verbose = TRUE))
  expect_identical(count, 3L)
  # The entry point switches SQLite's synchronous level off (0) for the
  # transaction, as it always has, and sets it four times.
  expect_equal(output, c(
    "[expand_table] Opening Database",
    "[expand_table] Drop table success.",
    create_line,
    "[expand_table] Create table success.",
    insert_line,
    select_line,
    "[expand_table] Closing database.",
    "[expand_table] Finished.",
    "[sqlite_con] Connection opened.",
    "[sqlite_con] Synchronous status: 0.",
    "[sqlite_con] Synchronous status: 0.",
    "[sqlite_con] Begin Database transaction.",
    "[sqlite_con] drop_table 'out' success.",
    "[sqlite_con] Table creation success.",
    "[sqlite_con] Database transaction committed.",
    "[sqlite_con] Synchronous status: 2.",
    "[sqlite_con] Synchronous status: 2.",
    "[sqlite_con] Journal mode: DELETE",
    "[sqlite_con] Database connection closed.",
    "[sqlite_con] Destructed."
  ))
})

test_that("the R function's verbose log is in time order, each step once, rows and seconds last", {
  writer_insert <- paste0("[expand_table] SQL: 'INSERT OR FAIL INTO \"out\" (id, rid, \"pos\", ",
                          "\"x\", \"amt\") VALUES (?1, ?2, ?3, ?4, ?5);'")
  # What each way runs: the source query is shown only where it is read.
  statements <- list(
    rows = c(insert_line, select_line),
    "bulk writer" = c(writer_insert, select_line,
                      "[expand_table] Multi-row insert statements prepared: 1.",
                      "[expand_table] Statements: 2, runs: 2, prepared again by SQLite: 0."),
    "bulk one statement" = c(writer_insert, paste0(
      "[expand_table] SQL: 'INSERT OR FAIL INTO \"out\" (id, rid, \"pos\", \"x\", \"amt\") SELECT ",
      "NULL, s.id, p.pos, s.\"x\", p.e0 FROM \"src\" AS s CROSS JOIN quorvane_positions(s.id, ",
      "s.\"b\", s.\"e\", s.\"amt\") AS p;'"),
      "[expand_table] Statements: 2, runs: 1, prepared again by SQLite: 0.")
  )
  for (method in names(statements)) {
    path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 1, 1, 'y', 4)"))
    output <- capture.output(count <- expand_with(path, method, verbose = 1L,
                                                  options = list(checked_values = TRUE)))
    expect_identical(count, 4L, info = method)
    last <- length(output)
    expect_equal(output[-last], c(
      "[expand_table] Opening Database",
      "[sqlite_con] Connection opened.",
      "[sqlite_con] Synchronous status: 2.",
      "[sqlite_con] Begin Database transaction.",
      "[sqlite_con] drop_table 'out' success.",
      "[expand_table] Drop table success.",
      create_line,
      "[sqlite_con] Table creation success.",
      "[expand_table] Create table success.",
      statements[[method]],
      "[sqlite_con] Database transaction committed.",
      "[expand_table] Closing database.",
      "[sqlite_con] Journal mode: DELETE",
      "[sqlite_con] Database connection closed.",
      "[sqlite_con] Destructed."
    ), info = method)
    expect_match(output[[last]],
                 "^\\[expand_table\\] Finished: 4 rows written in [0-9]+\\.[0-9]{2} s\\.$",
                 info = method)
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
      "[expand_table] 1 source rows with a NULL range bound were skipped.", line), info = method)
  }
})
