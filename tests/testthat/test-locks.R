# Another program holds a lock on the file: a child R with a connection of its own.

# Runs sql on path in a transaction that stays open until the file release
# exists or hold_seconds have passed; the file ready says that it is held. With
# a run_output table it first waits until an expansion run into that new table
# has its own transaction under way: the table exists, and a rollback journal
# is back (the creation's own is gone once the table can be seen).
hold_lock <- function(path, sql, ready, release, hold_seconds, run_output = NULL) {
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  file.create(paste0(ready, ".connected"))
  output_made <- function() {
    tables <- tryCatch(DBI::dbListTables(con), error = function(e) character())
    run_output %in% tables
  }
  if (!is.null(run_output)) {
    while (!(output_made() && file.exists(paste0(path, "-journal"))) && !file.exists(release)) {
      Sys.sleep(0.005)
    }
  }
  for (statement in sql) {
    if (startsWith(statement, "SELECT")) {
      DBI::dbGetQuery(con, statement)
    } else {
      DBI::dbExecute(con, statement)
    }
  }
  file.create(ready)
  deadline <- Sys.time() + hold_seconds
  while (!file.exists(release) && Sys.time() < deadline) Sys.sleep(0.01)
  DBI::dbExecute(con, "COMMIT")
  DBI::dbDisconnect(con)
  TRUE
}

# Starts a holder of sql on path, waits until it holds its lock, runs fun and
# lets the holder go. Returns fun's value, its console text and its R error.
while_locked <- function(path, sql, hold_seconds, fun, run_output = NULL) {
  dir <- withr::local_tempdir()
  ready <- file.path(dir, "ready")
  release <- file.path(dir, "release")
  holder <- start_child(hold_lock, path, sql, ready, release, hold_seconds, run_output)
  wait_until(file.exists(if (is.null(run_output)) ready else paste0(ready, ".connected")) ||
               child_ended(holder), 60, "the holder")
  error <- NULL
  output <- capture.output(value <- tryCatch(fun(), error = function(e) {
    error <<- conditionMessage(e)
    NULL
  }))
  file.create(release)
  expect_equal(wait_child(holder)$status, 0L)
  list(value = value, output = output, error = error, held = file.exists(ready))
}

locked_db <- function(env = parent.frame()) {
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 1, 1, 'y', 4)"), env = env)
  run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  path
}

user_data <- function(path) {
  list(src = read_sql(path, "SELECT * FROM src ORDER BY id"),
       out = read_sql(path, "SELECT * FROM out"))
}

test_that("a write lock held beyond the busy timeout ends the run with its step's error, nothing changed", {
  skip_under_valgrind()
  cases <- list(
    # The drop is the run's first write.
    list(sql = "BEGIN IMMEDIATE", error = "Drop table error!"),
    # An exclusive lock keeps even the look at the file's tables from reading it.
    list(sql = "BEGIN EXCLUSIVE", error = "database is locked")
  )
  for (case in cases) {
    path <- locked_db()
    before <- user_data(path)
    run <- while_locked(path, case$sql, 60, function() expand(path))
    expect_match(run$error, case$error, fixed = TRUE, info = case$sql)
    expect_equal(user_data(path), before, info = case$sql)
    expect_false(file.exists(journal(path)), info = case$sql)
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

test_that("a reader that holds the file past the busy timeout makes the commit fail, and the user is told", {
  skip_under_valgrind()
  path <- locked_db()
  # Millions of source rows, few with a range: the run reads long and writes
  # too little for its rows to leave memory before the commit.
  run_sql(path, paste(
    "CREATE VIEW slow AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n",
    "WHERE i < 2000000) SELECT i AS id, 1 AS b, CASE WHEN i <= 100 THEN 1 ELSE 0 END AS e,",
    "'x' AS x, 1.0 AS amt FROM n"
  ))
  before <- user_data(path)
  run <- while_locked(path, c("BEGIN", "SELECT count(*) FROM src"), 60,
                      function() expand(path, source_table = "slow", out_table = "fresh"),
                      run_output = "fresh")
  expect_true(run$held)
  expect_equal(run$error, "[expand_table] Commit error!")
  # The close that follows cannot restore the synchronous setting inside the
  # failed transaction, and says so too.
  expect_equal(run$output, c(
    "[sqlite_con] commit ERROR: SQLITE_BUSY\t5\tThe database file is locked",
    "[sqlite_con] set_sync ERROR:SQLITE_ERROR\t1\tSQL error or missing database"
  ))
  # Made before the transaction began, the output table stays, without the rolled-back rows.
  expect_equal(out_state(path, 100, "fresh"), "empty")
  expect_equal(user_data(path), before)
  expect_false(file.exists(journal(path)))
})
