# Runs every testthat test of the package installed in the first library of
# R_LIBS, prints "testthat: N passed, N failed, N skipped" and fails when one
# failed. Run from the package's root, by scripts/test-r and, under valgrind,
# scripts/test-valgrind; QUORVANE_TEST_FILTER, where set, keeps the test files
# whose names (without test- and .R) it matches.
filter <- Sys.getenv("QUORVANE_TEST_FILTER")
results <- as.data.frame(testthat::test_dir(
  "tests/testthat", filter = if (nzchar(filter)) filter, package = "quorvane",
  load_package = "installed",
  reporter = testthat::ProgressReporter$new(show_praise = FALSE), stop_on_failure = FALSE
))
failed <- sum(results$failed) + sum(results$error)
cat(sprintf("testthat: %d passed, %d failed, %d skipped\n",
            sum(results$nb) - sum(results$failed) - sum(results$skipped), failed,
            sum(results$skipped)))
quit(status = if (failed > 0) 1 else 0)
