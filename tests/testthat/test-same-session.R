# The user has an RSQLite connection to the same file in this R process. RSQLite
# carries its own SQLite, and the locks of both belong to the one process.

# The check runs on Linux only, reading what the process holds from /proc.
skip_without_proc <- function() {
  skip_if_not(Sys.info()[["sysname"]] == "Linux", "the check runs on Linux only")
  skip_if_not(file.exists("/proc/locks"), "no /proc/locks: the check cannot see this process's locks")
}

the_message <- function(path) {
  paste0("[expand_table] '", path, "' is in use by another SQLite connection in this R session ",
         "(an open transaction or an unfinished result); finish it, or disconnect, and try again.")
}

# Any connection to a WAL file, even an idle one, is in the way.
wal_message <- function(path) {
  paste0("[expand_table] '", path, "' is open in WAL mode through another SQLite library in this ",
         "R session; disconnect that connection (even an idle one), and try again.")
}

# Runs sql on path from another process, with no busy timeout; returns the rows
# of a final SELECT, TRUE when it only wrote, or the error message.
from_other_process <- function(path, sql) {
  child <- start_child(function(path, sql) {
    con <- DBI::dbConnect(RSQLite::SQLite(), path)
    on.exit(DBI::dbDisconnect(con))
    DBI::dbExecute(con, "PRAGMA busy_timeout = 0")
    tryCatch({
      for (statement in sql) {
        if (startsWith(statement, "SELECT")) return(DBI::dbGetQuery(con, statement))
        DBI::dbExecute(con, statement)
      }
      TRUE
    }, error = function(e) conditionMessage(e))
  }, path, sql)
  result <- wait_child(child)
  expect_equal(result$status, 0L)
  result$value
}

shared_db <- function(wal, env = parent.frame()) {
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 1, 1, 'y', 4)"), env = env)
  run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')",
                  if (wal) "PRAGMA journal_mode = WAL"))
  path
}

user_insert <- "INSERT INTO src VALUES (3, 2, 2, 'user', 1)"
user_ids <- "SELECT id, x FROM src ORDER BY id"
with_user_row <- data.frame(id = 1:3, x = c("x", "y", "user"))

refusal_cases <- list(
  list(name = "open transaction with pending writes", wal = FALSE,
       start = function(con) {
         DBI::dbBegin(con)
         DBI::dbExecute(con, "UPDATE src SET x = 'changed' WHERE id = 1")
         DBI::dbExecute(con, user_insert)
       },
       # Its reserved lock keeps other writers out until the commit.
       blocks_writers = TRUE,
       finish = function(con, started) DBI::dbCommit(con),
       ids = data.frame(id = 1:3, x = c("changed", "y", "user"))),
  list(name = "unfinished result", wal = FALSE,
       start = function(con) {
         result <- DBI::dbSendQuery(con, user_ids)
         DBI::dbFetch(result, 1)
         result
       },
       # Its shared lock keeps other writers from committing under the reader.
       blocks_writers = TRUE,
       finish = function(con, result) {
         expect_equal(DBI::dbFetch(result)$x, "y")
         DBI::dbClearResult(result)
         DBI::dbExecute(con, user_insert)
       },
       ids = with_user_row),
  list(name = "WAL database, queried", wal = TRUE,
       start = function(con) DBI::dbGetQuery(con, "SELECT count(*) FROM src"),
       blocks_writers = FALSE,
       finish = function(con, started) DBI::dbExecute(con, user_insert),
       ids = with_user_row),
  list(name = "WAL database, only connected", wal = TRUE,
       start = function(con) NULL,
       blocks_writers = FALSE,
       finish = function(con, started) DBI::dbExecute(con, user_insert),
       ids = with_user_row)
)

# The user's connection and the run's db_path may name the file by its path or
# by a "file:" URI, which SQLite opens as well; given the connection itself,
# the run names the file by the absolute path that SQLite reports, or, while a
# result of the connection is unfinished (asking would close it), by the name
# that the connection was opened with.
namings <- list(
  list(name = "the path", connect = identity, db_path = function(path, con) path,
       shown = function(path, case) path, run = expand),
  list(name = "a file: URI", connect = identity,
       db_path = function(path, con) paste0("file:", path, "?mode=rw"),
       shown = function(path, case) paste0("file:", path, "?mode=rw"), run = expand),
  list(name = "a file: URI, to the .Call entry point", connect = identity,
       db_path = function(path, con) paste0("file://localhost", path),
       shown = function(path, case) paste0("file://localhost", path), run = expand_native),
  list(name = "a connection opened with a file: URI", connect = function(path) paste0("file:", path),
       db_path = function(path, con) con, run = expand,
       shown = function(path, case) {
         if (case$name == "unfinished result") paste0("file:", path) else path
       })
)

for (case in refusal_cases) {
  for (naming in namings) {
    test_that(paste0("the run refuses a file of this session's connection (", case$name,
                     "; named by ", naming$name, "), and that connection keeps working"), {
      skip_without_proc()
      skip_under_valgrind()
      path <- shared_db(case$wal)
      con <- DBI::dbConnect(RSQLite::SQLite(), naming$connect(path))
      # A test cut short (a skip on CRAN) may leave the result of its case open.
      withr::defer(if (DBI::dbIsValid(con)) suppressWarnings(DBI::dbDisconnect(con)))
      started <- case$start(con)
      journal_before <- file.exists(journal(path))

      error <- tryCatch({
        naming$run(naming$db_path(path, con))
        NULL
      }, error = identity)
      message <- if (case$wal) wal_message else the_message
      expect_equal(conditionMessage(error), message(naming$shown(path, case)))
      # The .Call entry point raises plain R errors, as it always has.
      if (!identical(naming$run, expand_native)) {
        expect_s3_class(error, c("quorvane_in_use_error", "quorvane_error"))
      }

      expect_equal(file.exists(journal(path)), journal_before)
      # A writer in another process still waits for the user's transaction or reader.
      if (case$blocks_writers) {
        expect_equal(from_other_process(path, c("BEGIN IMMEDIATE", "DELETE FROM src", "COMMIT")),
                     "database is locked")
      }
      case$finish(con, started)
      # Another process sees what the user wrote after the refusal: no row was lost.
      expect_equal(from_other_process(path, user_ids), case$ids)
      DBI::dbDisconnect(con)
      expect_equal(read_sql(path, user_ids), case$ids)
      expect_equal(integrity(path), "ok")
      expect_equal(read_sql(path, "SELECT kept FROM out")$kept, "earlier output")
    })
  }
}

test_that("an idle connection of this session on a rollback-journal file does not stop the run", {
  skip_without_proc()
  path <- shared_db(wal = FALSE)
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  on.exit(DBI::dbDisconnect(con))
  DBI::dbGetQuery(con, "SELECT count(*) FROM src")

  expect_identical(expand(path), 4L)

  expect_equal(DBI::dbGetQuery(con, "SELECT pos FROM out ORDER BY id, pos")$pos, c(3L, 4L, 5L, 1L))
  DBI::dbExecute(con, user_insert)
  expect_equal(read_sql(path, user_ids)$x, c("x", "y", "user"))
  expect_equal(integrity(path), "ok")
})
