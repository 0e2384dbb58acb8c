# Another program holds a lock on the file: a child R with a connection of its own.

# Whether an expansion run on path has its transaction under way and is
# writing: its rollback journal exists, or in WAL mode its WAL holds frames.
run_writing <- function(path) {
  file.exists(paste0(path, "-journal")) || isTRUE(file.size(paste0(path, "-wal")) > 1e6)
}

# Runs sql on path and keeps what it took until the file release exists or
# hold_seconds have passed; the file ready says that it is held. With
# after_run it first waits until an expansion run on the file is writing.
# Returns the error message of the first statement that failed, or NULL.
hold_lock <- function(path, sql, ready, release, hold_seconds, after_run = FALSE) {
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  file.create(paste0(ready, ".connected"))
  if (after_run) {
    while (!(file.exists(paste0(path, "-journal")) ||
             isTRUE(file.size(paste0(path, "-wal")) > 1e6)) && !file.exists(release)) {
      Sys.sleep(0.002)
    }
  }
  failure <- tryCatch({
    for (statement in sql) {
      if (startsWith(statement, "SELECT")) {
        DBI::dbGetQuery(con, statement)
      } else {
        DBI::dbExecute(con, statement)
      }
    }
    NULL
  }, error = conditionMessage)
  file.create(ready)
  deadline <- Sys.time() + hold_seconds
  while (!file.exists(release) && Sys.time() < deadline) Sys.sleep(0.01)
  # Nothing to commit when sql began no transaction.
  tryCatch(DBI::dbExecute(con, "COMMIT"), error = function(e) NULL)
  DBI::dbDisconnect(con)
  failure
}

# Starts a holder of sql on path, waits until it holds its lock (or, with
# after_run, until it is connected), runs fun and lets the holder go. Returns
# fun's value, its console text, its R error and what the holder met.
while_locked <- function(path, sql, hold_seconds, fun, after_run = FALSE) {
  dir <- withr::local_tempdir()
  ready <- file.path(dir, "ready")
  release <- file.path(dir, "release")
  holder <- start_child(hold_lock, path, sql, ready, release, hold_seconds, after_run)
  wait_until(file.exists(if (after_run) paste0(ready, ".connected") else ready) ||
               child_ended(holder), 60, "the holder")
  error <- NULL
  error_class <- NULL
  output <- capture.output(value <- tryCatch(fun(), error = function(e) {
    error <<- conditionMessage(e)
    error_class <<- class(e)
    NULL
  }))
  file.create(release)
  ended <- wait_child(holder)
  expect_equal(ended$status, 0L, info = ended$err)
  list(value = value, output = output, error = error, error_class = error_class,
       held = file.exists(ready),
       holder_error = ended$value)
}

lock_message <- paste("[expand_table] The database stayed locked by another connection for",
                      "more than 5 s; nothing was changed.")

locked_db <- function(env = parent.frame()) {
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 1, 1, 'y', 4)"), env = env)
  run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  path
}

user_data <- function(path) {
  list(src = read_sql(path, "SELECT * FROM src ORDER BY id"),
       out = read_sql(path, "SELECT * FROM out"))
}

test_that("a lock held beyond the wait ends the run with the lock message, nothing changed", {
  skip_under_valgrind()
  busy <- "SQLITE_BUSY\t5\tThe database file is locked"
  cases <- list(
    # The run's write lock is refused: the entry point prints the log's line,
    # the quiet R function nothing.
    list(sql = "BEGIN IMMEDIATE", native = TRUE, output = paste0("[sqlite_con] begin ERROR: ", busy)),
    list(sql = "BEGIN IMMEDIATE", output = character(0)),
    # Even reading is refused: the R function's look at the file's tables
    # waits, gives up with the same message and prints nothing.
    list(sql = "BEGIN EXCLUSIVE", output = character(0)),
    # The run itself, past that look, fails at its first setting, and so do
    # the settings that closing puts back.
    list(sql = "BEGIN EXCLUSIVE", native = TRUE,
         output = c(paste0("[sqlite_con] set_sync ERROR:", busy),
                    paste0("[sqlite_con] set_con_journal ERROR: ", busy)))
  )
  for (case in cases) {
    sql <- case$sql
    path <- locked_db()
    before <- user_data(path)
    run <- while_locked(path, sql, 60,
                        function() if (isTRUE(case$native)) expand_native(path) else expand(path))
    expect_equal(run$error, lock_message, info = sql)
    expect_equal(run$error_class, if (isTRUE(case$native)) c("simpleError", "error", "condition")
                 else c("quorvane_lock_error", "quorvane_error", "error", "condition"), info = sql)
    expect_equal(run$output, case$output, info = sql)
    expect_equal(user_data(path), before, info = sql)
    expect_false(file.exists(journal(path)), info = sql)
  }
})

test_that("lock_wait sets how long the run and its look at the file wait for a lock", {
  skip_under_valgrind()
  message <- paste("[expand_table] The database stayed locked by another connection for",
                   "more than 0.25 s; nothing was changed.")
  # BEGIN EXCLUSIVE stops the look at the file's tables, BEGIN IMMEDIATE the run's write lock.
  for (sql in c("BEGIN EXCLUSIVE", "BEGIN IMMEDIATE")) {
    for (method in c("rows", "bulk")) {
      info <- paste(sql, method)
      path <- locked_db()
      before <- user_data(path)
      run <- while_locked(path, sql, 60, function() expand(path, method = method, lock_wait = 0.25))
      expect_true(run$held, info = info)
      expect_equal(run$error, message, info = info)
      expect_true("quorvane_lock_error" %in% run$error_class, info = info)
      expect_equal(user_data(path), before, info = info)
      expect_false(file.exists(journal(path)), info = info)
    }
  }
})

test_that("a lock released within the busy timeout only delays the run", {
  skip_under_valgrind()
  for (sql in list("BEGIN IMMEDIATE", c("BEGIN", "SELECT count(*) FROM src"))) {
    path <- locked_db()
    run <- while_locked(path, sql, 1, function() expand(path))
    expect_null(run$error)
    expect_identical(run$value, 4L)
    expect_equal(out_rows(path)$pos, c(3L, 4L, 5L, 1L))
  }
})

test_that("a table that another program creates while the run waits for its lock is not replaced", {
  skip_under_valgrind()
  # The other program's table is not committed yet when expand_table() looks
  # at the file, and is when the run gets its write lock.
  for (method in c("rows", "bulk")) {
    path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 1, 1, 'y', 4)"))
    theirs <- c("BEGIN IMMEDIATE", "CREATE TABLE out (theirs)",
                "INSERT INTO out VALUES ('their row')")
    run <- while_locked(path, theirs, 1,
                        function() expand(path, overwrite = FALSE, method = method))
    expect_null(run$holder_error)
    expect_equal(run$error, paste("out_table 'out' already exists; use overwrite = TRUE to replace",
                                  "it or append = TRUE to add to it."), info = method)
    expect_true("quorvane_argument_error" %in% run$error_class, info = method)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(theirs = "their row"),
                 info = method)
    expect_false(file.exists(journal(path)), info = method)
  }
})

test_that("a reader that starts during the run and holds past the wait stops it, nothing changed", {
  skip_under_valgrind()
  # The R function, whether it meets the reader at a cache spill or at its
  # commit, gives the lock message; the routine's either way of writing may
  # also report the commit that the reader held up.
  ways <- list(
    r_function = list(run = function(path, source) expand(path, source_table = source),
                      errors = lock_message),
    writer = list(
      run = function(path, source) expand_with(path, "bulk writer", source_table = source),
      errors = c(lock_message, "[expand_table] Commit error! (database is locked)")),
    one_statement = list(
      run = function(path, source) expand_with(path, "bulk one statement", source_table = source),
      errors = c(lock_message, "[expand_table] Commit error! (database is locked)"))
  )
  for (way in names(ways)) {
    path <- long_source_db(1e6, 2)
    run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
    digest <- source_digest(path)
    source <- late_source(path)
    run <- while_locked(path, c("BEGIN", "SELECT count(*) FROM src"), 60,
                        function() ways[[way]]$run(path, source), after_run = TRUE)
    expect_true(run$held, label = way)
    if (way == "r_function") expect_null(run$holder_error)
    expect_true(run$error %in% ways[[way]]$errors, info = paste(way, run$error))
    expect_lte(length(run$output), 2)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"),
                 info = way)
    expect_equal(source_digest(path), digest, info = way)
    expect_equal(integrity(path), "ok", info = way)
    expect_false(file.exists(journal(path)), info = way)
  }
})

test_that("a reader that holds its lock past the wait at the commit gives the lock message", {
  skip_under_valgrind()
  path <- long_source_db(1e6, 1)
  run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')",
                  "CREATE VIEW few AS SELECT * FROM src ORDER BY x DESC LIMIT 3"))
  digest <- source_digest(path)
  # Three output rows need no cache spill: the reader meets the run only at its commit,
  # both for the R function and for the .Call entry point.
  # The quiet R function prints nothing; the entry point, the log's line.
  calls <- list(list(call = expand, output = character()),
                list(call = expand_native,
                     output = "[sqlite_con] commit ERROR: SQLITE_BUSY\t5\tThe database file is locked"))
  for (case in calls) {
    run <- while_locked(path, c("BEGIN", "SELECT count(*) FROM src"), 60,
                        function() case$call(path, source_table = "few"), after_run = TRUE)
    expect_true(run$held)
    expect_equal(run$error, lock_message)
    expect_equal(run$output, case$output)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"))
    expect_equal(source_digest(path), digest)
    expect_false(file.exists(journal(path)))
  }
})

test_that("an interrupt ends a run that waits for a reader's lock at once, nothing changed", {
  skip_under_valgrind()
  path <- long_source_db(1e6, 2)
  run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  source <- late_source(path)
  # Connected before the run starts, so that it has read the schema already.
  reader <- DBI::dbConnect(RSQLite::SQLite(), path, synchronous = NULL)
  DBI::dbGetQuery(reader, "SELECT count(*) FROM out")
  child <- start_child(function(path, source) {
    tryCatch(quorvane::expand_table(path, source, "out", "b", "e", "pos", "x", "TEXT", "amt",
                                    overwrite = TRUE),
             interrupt = function(condition) "interrupted")
  }, path, source)
  wait_until(run_writing(path) || child_ended(child), 60, "the run to write")
  DBI::dbExecute(reader, "BEGIN")
  DBI::dbGetQuery(reader, "SELECT count(*) FROM src")
  # Once the source is sorted, the run's first cache spill waits for the reader.
  Sys.sleep(3)
  sent <- Sys.time()
  tools::pskill(child$pid, tools::SIGINT)
  result <- wait_child(child)
  waited <- as.numeric(difftime(Sys.time(), sent, units = "secs"))
  DBI::dbExecute(reader, "COMMIT")
  DBI::dbDisconnect(reader)
  expect_equal(result$value, "interrupted")
  # Far within the five seconds that one wait may last.
  expect_lt(waited, 3)
  expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"))
  expect_equal(integrity(path), "ok")
})

test_that("another connection cannot begin a write while the run reads its source", {
  skip_under_valgrind()
  for (mode in c("delete", "wal")) {
    path <- long_source_db(1e6, 2)
    run_sql(path, paste0("PRAGMA journal_mode = ", mode))
    # What sqlite3 -cmd ".timeout 250" does: wait a quarter of a second for
    # the lock. The slower method, so that the run outlasts the other's wait
    # by far: the holder starts once the run has spilled its first pages,
    # which with the run's larger page cache can be late in a short run.
    run <- while_locked(path, c("PRAGMA busy_timeout = 250", "CREATE TABLE other (x)"), 0,
                        function() expand(path, method = "rows"), after_run = TRUE)
    expect_equal(run$holder_error, "database is locked", info = mode)
    expect_null(run$error)
    expect_equal(run$value, 2e6, info = mode)
    expect_equal(out_state(path, 2e6), "complete", info = mode)
    expect_false("other" %in% table_names(path), info = mode)
    expect_equal(integrity(path), "ok", info = mode)
  }
})

test_that("a quiet run on a WAL file that another program has open prints nothing and keeps WAL", {
  skip_under_valgrind()
  path <- locked_db()
  run_sql(path, "PRAGMA journal_mode = WAL")
  run <- while_locked(path, "SELECT count(*) FROM src", 60, function() expand(path))
  expect_null(run$error)
  expect_identical(run$value, 4L)
  expect_equal(run$output, character())
  expect_equal(read_sql(path, "PRAGMA journal_mode")[[1]], "wal")
  expect_equal(out_rows(path)$pos, c(3L, 4L, 5L, 1L))
})
