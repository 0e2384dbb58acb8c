test_that("an interrupt stops a long run, rolls it back and leaves R running", {
  skip_under_valgrind()
  positions <- 5e6
  template <- long_source_db(1e6, 5)
  run_sql(template, c("CREATE TABLE small (id, b, e, x, amt)",
                      "INSERT INTO small VALUES (1, 1, 2, 'x', 2)",
                      "CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  digest <- source_digest(template)
  start_size <- file.size(template)
  # The progress bar is shown at once, so that the interrupt meets it.
  for (mode in c("quiet", "verbose", "progress")) {
    verbose <- mode == "verbose"
    path <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(template, path)
    child <- start_child(function(path, verbose, progress) {
      library(quorvane)
      options(cli.progress_show_after = 0)
      stopped <- NULL
      output <- utils::capture.output(outcome <- tryCatch(
        expand_table(path, "src", "out", "b", "e", "pos", "x", "TEXT", "amt", verbose = verbose,
                     progress = progress, overwrite = TRUE),
        interrupt = function(condition) {
          stopped <<- Sys.time()
          "interrupted"
        }
      ))
      # The session goes on, and so does the package.
      after <- expand_table(path, "small", "small_out", "b", "e", "pos", "x", "TEXT", "amt")
      list(outcome = outcome, stopped = stopped, output = output, after = after)
    }, path, verbose, mode == "progress")
    wait_until(file.size(path) > start_size + 10e6 || child_ended(child), 60, "rows in the file")
    if (mode == "progress") {
      wait_until(grepl("positions |", child_text(child, "err"), fixed = TRUE) ||
                   child_ended(child), 60, "the progress bar")
    }
    tools::pskill(child$pid, tools::SIGINT)
    result <- wait_child(child)
    info <- mode
    expect_equal(result$status, 0L, info = info)
    expect_equal(result$value$outcome, "interrupted", info = info)
    expect_identical(result$value$after, 2L, info = info)

    expect_equal(integrity(path), "ok", info = info)
    expect_false(file.exists(journal(path)), info = info)
    expect_equal(source_digest(path), digest, info = info)
    # A cancelled run never leaves a partial table that looks finished.
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"),
                 info = info)

    query_failure <- c("[sqlite_con] exec_callback ERROR: query aborted",
                       "SELECT id, \"b\", \"e\", \"x\", \"amt\" FROM \"src\";")
    if (verbose) {
      expect_true(all(c(query_failure, "[sqlite_con] Database transaction rolled back.",
                        "[sqlite_con] Database connection closed.") %in% result$value$output),
                  info = info)
      expect_false(any(c("[expand_table] Finished.", "[sqlite_con] Database transaction committed.")
                       %in% result$value$output), info = info)
    } else {
      # Quiet: nothing on the console, the interrupt says it all.
      expect_equal(result$value$output, character(), info = info)
    }
    if (mode == "progress") expect_match(result$err, "positions |", fixed = TRUE, info = info)
  }
})
