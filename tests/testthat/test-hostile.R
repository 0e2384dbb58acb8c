test_that("no argument vector, however odd, crashes R: each call returns its count or raises an R error", {
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(NULL, NULL, 2, NULL, NULL)", "(3, -2, 1, 'z', NULL)"))
  source_before <- read_sql(path, "SELECT * FROM src")
  # Odd database paths make their files here.
  cwd <- withr::local_tempdir()
  if (nzchar(Sys.getenv("QUORVANE_VALGRIND"))) {
    # valgrind watches this process only, and stops the run on a crash anyway.
    outcomes <- withr::with_dir(cwd, try_calls(hostile_calls(path)))
  } else {
    # A crash ends the child and fails the test, not the test run.
    environment(hostile_calls) <- environment(try_calls) <- globalenv()
    child <- start_child(function(generate, try_calls, path, cwd) {
      loadNamespace("quorvane")
      setwd(cwd)
      outcomes <- try_calls(generate(path))
      gc()
      outcomes
    }, hostile_calls, try_calls, path, cwd)
    result <- wait_child(child, timeout = 600)
    expect_equal(result$status, 0L, info = result$err)
    outcomes <- result$value
  }
  expect_length(outcomes, length(hostile_calls(path)))
  expect_setequal(unique(outcomes), c("value", "error"))
  # Whatever the names, the source table was never dropped or written.
  expect_equal(read_sql(path, "SELECT * FROM src"), source_before)
})
