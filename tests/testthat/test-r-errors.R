# An R error raised while the run prints or asks R about interrupts (a time
# limit of setTimeLimit(), a sink that cannot be written) ends the run as that
# error: rolled back, and seen by the caller's tryCatch(error = ).

runs <- list(
  # The rows method, whose run lasts long enough for the limit.
  r_function = function(path, ...) expand(path, ..., method = "rows"),
  entry_point = function(path, ...) expand_native(path, ...)
)

test_that("a time limit reached during a verbose run ends it with its own error, nothing changed", {
  skip_under_valgrind()
  path <- long_source_db(1e6, 5)
  run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  digest <- source_digest(path)
  # The run takes seconds; R lifts the limit as it raises the error.
  withr::defer(setTimeLimit())
  for (run in names(runs)) {
    setTimeLimit(elapsed = 1)
    outcome <- run_outcome(runs[[run]](path, verbose = TRUE))
    setTimeLimit()
    expect_equal(outcome$value, "error: reached elapsed time limit", info = run)
    expect_true("[sqlite_con] Database transaction rolled back." %in% outcome$output, info = run)
    expect_false(any(startsWith(outcome$output, "[expand_table] Finished")), info = run)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"),
                 info = run)
    expect_equal(source_digest(path), digest, info = run)
    expect_equal(integrity(path), "ok", info = run)
    expect_false(file.exists(journal(path)), info = run)
  }
})

test_that("a sink that cannot be written ends a verbose run with its error, nothing changed", {
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 1, 1, 'y', 4)"))
  run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  # A text connection writes each line into a variable of its environment,
  # which can take no new one.
  env <- new.env()
  output <- evalq(textConnection("lines", "w", local = TRUE), env)
  rm("lines", envir = env)
  lockEnvironment(env)
  withr::defer(close(output))
  for (run in names(runs)) {
    sink(output)
    quiet <- tryCatch(runs[[run]](path, out_table = "quiet_out"), error = conditionMessage)
    verbose <- tryCatch(runs[[run]](path, verbose = TRUE), error = conditionMessage)
    sink()
    # A quiet run prints nothing, so the sink does not matter to it.
    expect_identical(quiet, 4L, info = run)
    expect_equal(verbose, "cannot add bindings to a locked environment", info = run)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"),
                 info = run)
    expect_equal(integrity(path), "ok", info = run)
  }
  expect_false(exists("lines", envir = env, inherits = FALSE))
  expect_equal(out_rows(path, "quiet_out")$pos, c(3L, 4L, 5L, 1L))
})
