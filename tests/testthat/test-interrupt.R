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
                     progress = progress, method = "rows", overwrite = TRUE),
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
      expect_false(any(startsWith(result$value$output, "[expand_table] Finished")), info = info)
      expect_false("[sqlite_con] Database transaction committed." %in% result$value$output,
                   info = info)
    } else {
      # Quiet: nothing on the console, the interrupt says it all.
      expect_equal(result$value$output, character(), info = info)
    }
    if (mode == "progress") expect_match(result$err, "positions |", fixed = TRUE, info = info)
  }
})

# Starts a child that expands source of path with method after it has made
# the file marker; its value is its outcome and the moment when it ended.
start_timed_run <- function(path, source, method, marker, env = parent.frame()) {
  start_child(function(path, source, method, marker) {
    library(quorvane)
    file.create(marker)
    outcome <- tryCatch(
      expand_table(path, source, "out", "b", "e", "pos", "x", "TEXT", "amt", method = method,
                   progress = FALSE, overwrite = TRUE),
      interrupt = function(condition) "interrupted", error = conditionMessage
    )
    list(outcome = outcome, ended = Sys.time())
  }, path, source, method, marker, env = env)
}

# Sends SIGINT to the child once ready() holds, waits for its end and returns
# its value with the seconds from the signal to the end of the run.
interrupt_when <- function(child, ready, what) {
  wait_until(ready() || child_ended(child), 60, what)
  sent <- Sys.time()
  tools::pskill(child$pid, tools::SIGINT)
  result <- wait_child(child)
  expect_equal(result$status, 0L, info = result$err)
  c(result$value, latency = as.numeric(difftime(result$value$ended, sent, units = "secs")))
}

test_that("an interrupt stops a statement that gives no rows, wherever the run is in it", {
  skip_under_valgrind()
  # Row 1's value takes SQLite many seconds: in a range bound, the pass over
  # the source meets it; in an expansion column, the expansion's own read.
  slow <- "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1e9) SELECT count(*) FROM n)"
  template <- local_db(c(
    "CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, x TEXT, amt REAL)",
    "INSERT INTO src VALUES (1, 1, 3, 'a', 3), (2, 2, 2, 'b', 1)",
    sprintf("CREATE VIEW slow_bound AS SELECT id, CASE WHEN id = 1 THEN %s ELSE b END AS b, e, x, amt FROM src", slow),
    sprintf("CREATE VIEW slow_value AS SELECT id, b, e, x, CASE WHEN id = 1 THEN %s ELSE amt END AS amt FROM src", slow),
    "CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"
  ))
  for (source in c("slow_bound", "slow_value")) for (method in c("rows", "bulk")) {
    info <- paste(source, method)
    path <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(template, path)
    marker <- withr::local_tempfile()
    child <- start_timed_run(path, source, method, marker)
    # Well inside the slow value, as a user who gives up on a run that shows nothing.
    called <- NULL
    result <- interrupt_when(child, function() {
      if (is.null(called) && file.exists(marker)) called <<- Sys.time()
      !is.null(called) && Sys.time() > called + 1.5
    }, "the run to start")
    message(sprintf("interrupt latency, %s read, %s: %.3f s", source, method, result$latency))
    expect_equal(result$outcome, "interrupted", info = info)
    # The statement would have run for far longer.
    expect_lt(result$latency, 5)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"),
                 info = info)
    expect_equal(integrity(path), "ok", info = info)
    expect_false(file.exists(journal(path)), info = info)
  }
})

test_that("an interrupt while the old output table is dropped ends the run as an interrupt", {
  skip_under_valgrind()
  template <- long_source_db(4e6, 1)
  run_sql(template, c("ALTER TABLE src RENAME TO out", "CREATE TABLE src (id, b, e, x, amt)",
                      "INSERT INTO src VALUES (1, 1, 2, 'x', 2)"))
  old_rows <- read_sql(template, "SELECT count(*) AS n, sum(id) AS ids FROM out")
  for (method in c("rows", "bulk")) {
    path <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(template, path)
    marker <- withr::local_tempfile()
    child <- start_timed_run(path, "src", method, marker)
    # The drop is the run's first write: its journal appears as it begins.
    result <- interrupt_when(child, function() file.exists(journal(path)), "the drop")
    message(sprintf("interrupt latency, drop of 4e6 rows, %s: %.3f s", method, result$latency))
    expect_equal(result$outcome, "interrupted", info = method)
    expect_lt(result$latency, 10)
    expect_equal(read_sql(path, "SELECT count(*) AS n, sum(id) AS ids FROM out"), old_rows,
                 info = method)
    expect_equal(integrity(path), "ok", info = method)
    expect_false(file.exists(journal(path)), info = method)
  }
})

test_that("an interrupt while the commit waits for a reader ends as an interrupt, not an error", {
  skip_under_valgrind()
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 1, 1, 'y', 1)"))
  run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  # A reader from before the run: the run takes its write lock beside it and
  # fills its cache, but it cannot commit until the reader ends.
  reader <- DBI::dbConnect(RSQLite::SQLite(), path, synchronous = NULL)
  DBI::dbExecute(reader, "BEGIN")
  DBI::dbGetQuery(reader, "SELECT count(*) FROM out")
  marker <- withr::local_tempfile()
  for (method in c("rows", "bulk")) {
    child <- start_timed_run(path, "src", method, marker)
    called <- NULL
    result <- interrupt_when(child, function() {
      if (is.null(called) && file.exists(marker)) called <<- Sys.time()
      !is.null(called) && Sys.time() > called + 1.5
    }, "the run to wait")
    message(sprintf("interrupt latency, lock wait at the commit, %s: %.3f s", method,
                    result$latency))
    expect_equal(result$outcome, "interrupted", info = method)
    # Far within the five seconds that the wait may last.
    expect_lt(result$latency, 3)
    unlink(marker)
  }
  DBI::dbExecute(reader, "COMMIT")
  DBI::dbDisconnect(reader)
  expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"))
  expect_equal(integrity(path), "ok")
  expect_false(file.exists(journal(path)))
})
