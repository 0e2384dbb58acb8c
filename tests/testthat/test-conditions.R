# The R function's errors and warnings carry classes that tell their kinds
# apart, and name the call; the entry point's stay plain.

test_that("each kind of failure is a condition of its own class, with the caller's call", {
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 1, 1, 'y', 4)"))
  run_sql(path, c(
    "CREATE TABLE gone (id, b, e, x, amt)", "CREATE VIEW broken AS SELECT * FROM gone",
    "DROP TABLE gone",
    paste("CREATE VIEW overflowing AS SELECT id, CASE WHEN id = 2 THEN abs(-9223372036854775807 - 1)",
          "ELSE b END AS b, e, x, amt FROM src"),
    "CREATE TABLE timed (id, b, e, x, amt)",
    "INSERT INTO timed VALUES (1, '2024-01-05 10:00', '2024-01-06', 'x', 1)",
    "CREATE TABLE keyed (id, b, e, x, amt)", "INSERT INTO keyed VALUES ('K-1', 1, 2, 'x', 1)",
    "CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"
  ))
  cases <- list(
    list(args = list(exp_cols = "amount"), class = "quorvane_argument_error",
         message = paste("source table 'src' has no column 'amount' (columns: id, b, e, x, amt);",
                         "did you mean 'amt'?")),
    list(args = list(source_table = "broken"), class = "quorvane_source_error",
         message = paste("[expand_table] Could not read the columns of source table 'broken'",
                         "(no such table: main.gone)")),
    list(args = list(source_table = "overflowing"), class = "quorvane_source_error",
         message = "[expand_table] Source query error: integer overflow; nothing was changed."),
    # Values of the source that cannot be expanded as the call asks.
    list(args = list(source_table = "timed"), class = "quorvane_source_error",
         message = paste("the range bound '2024-01-05 10:00' in column 'b' of the source row",
                         "with id 1 is an instant (a date and a time), not a day; which day it",
                         "falls on depends on the time zone, so nothing was changed. Expand a",
                         "view that cuts it to days in the zone you mean: date(b) for UTC, or",
                         "date(b, 'localtime') for this computer's zone.")),
    list(args = list(source_table = "keyed"), methods = "rows", class = "quorvane_source_error",
         message = paste("id 'K-1' in column 'id' is not a whole number, and method = \"rows\"",
                         "reads ids as whole numbers; method = \"bulk\" keeps them exactly.",
                         "Nothing was changed.")),
    list(args = list(copy_types = "PRIMARY KEY"), class = "quorvane_error",
         message = "[expand_table] Create table error! (table \"out\" has more than one primary key)")
  )
  for (case in cases) {
    for (method in if (is.null(case$methods)) c("rows", "bulk") else case$methods) {
      outcome <- run_outcome(tryCatch(do.call(expand, c(list(path, method = method), case$args)),
                                      error = identity))
      error <- outcome$value
      expect_s3_class(error, unique(c(case$class, "quorvane_error", "error", "condition")),
                      exact = TRUE)
      expect_equal(conditionMessage(error), case$message, info = case$message)
      expect_equal(conditionCall(error)[[1]], quote(expand_table), info = case$message)
      expect_equal(outcome$output, character(), info = case$message)
    }
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"))
  }
})

test_that("the warning is a quorvane_warning with the caller's call; the entry point's are plain", {
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, NULL, 1, 'y', 4)"))
  warning <- tryCatch(expand(path), warning = identity)
  expect_s3_class(warning, c("quorvane_warning", "warning", "condition"), exact = TRUE)
  expect_equal(conditionCall(warning)[[1]], quote(expand_table))
  # Handled by class, the run goes on to its end and returns its count.
  expect_identical(withCallingHandlers(expand(path), quorvane_warning = function(w) {
    invokeRestart("muffleWarning")
  }), 3L)

  native_warning <- tryCatch(capture.output(expand_native(path)), warning = identity)
  expect_s3_class(native_warning, c("simpleWarning", "warning", "condition"), exact = TRUE)
  native_error <- tryCatch(expand_native(path, copy_cols = "id"), error = identity)
  expect_s3_class(native_error, c("simpleError", "error", "condition"), exact = TRUE)
})

test_that("the R function returns the rows written, invisibly, as an integer", {
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 1, 1, 'y', 4)"))
  for (method in c("rows", "bulk")) {
    result <- withVisible(expand(path, method = method))
    expect_equal(result, list(value = 4L, visible = FALSE))
  }
})
