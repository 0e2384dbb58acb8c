# db_path may be an RSQLite connection: the run works on its file.

test_that("an idle RSQLite connection stands for its file and keeps working afterwards", {
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 1, 1, 'y', 4)"))
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  withr::defer(DBI::dbDisconnect(con))
  expect_identical(expand(con), 4L)
  # The connection sees the new table at once and can write again.
  expect_equal(DBI::dbGetQuery(con, "SELECT sum(amt) AS s FROM out")$s, 34)
  DBI::dbExecute(con, "INSERT INTO src VALUES (3, 1, 2, 'z', 2)")
  expect_identical(expand(con), 6L)
  # A closed connection still names its file.
  closed <- DBI::dbConnect(RSQLite::SQLite(), path)
  DBI::dbDisconnect(closed)
  expect_identical(expand(closed), 6L)
})

test_that("an in-memory or temporary database is refused before anything is done", {
  message <- paste("`db_path` is a connection to an in-memory or temporary RSQLite database;",
                   "expand_table() works on database files: connect to a file path instead.")
  for (name in c(":memory:", "", "file:shared?mode=memory&cache=shared")) {
    con <- DBI::dbConnect(RSQLite::SQLite(), name)
    DBI::dbExecute(con, "CREATE TABLE src (id, b, e, x, amt)")
    expect_error(expand(con), message, fixed = TRUE)
    expect_equal(DBI::dbListTables(con), "src")
    DBI::dbDisconnect(con)
  }
  dir <- withr::local_tempdir()
  withr::local_dir(dir)
  for (name in c(":memory:", "file::memory:", "file:x?mode=memory", "file:")) {
    expect_error(expand(name), paste("`db_path` names an in-memory or temporary database;",
                                     "expand_table() works on database files: give a file path",
                                     "instead."), fixed = TRUE)
  }
  expect_length(dir(dir, all.files = TRUE, no.. = TRUE), 0)
})

test_that("a connection opened with a relative path still names its file after setwd()", {
  first <- withr::local_tempdir()
  other <- withr::local_tempdir()
  withr::local_dir(first)
  # RSQLite keeps a relative name when the file does not exist yet.
  con <- DBI::dbConnect(RSQLite::SQLite(), "new.sqlite")
  withr::defer(DBI::dbDisconnect(con))
  expect_equal(con@dbname, "new.sqlite")
  DBI::dbExecute(con, "CREATE TABLE src (id, b, e, x, amt)")
  DBI::dbExecute(con, "INSERT INTO src VALUES (1, 3, 5, 'x', 30), (2, 1, 1, 'y', 4)")
  setwd(other)
  # A file of the same name in the new working directory, which must stay as it is.
  run_sql("new.sqlite", c("CREATE TABLE src (id, b, e, x, amt)",
                          "INSERT INTO src VALUES (1, 1, 1, 'other', 1)"))
  expect_identical(expand(con), 4L)
  expect_equal(DBI::dbGetQuery(con, "SELECT pos, x FROM out ORDER BY id")$x,
               c("x", "x", "x", "y"))
  expect_equal(table_names(file.path(other, "new.sqlite")), "src")
  expect_equal(out_rows(file.path(first, "new.sqlite"))$pos, c(3L, 4L, 5L, 1L))
})

test_that("a file: URI stands for the file it names, whose options the run does not take", {
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 1, 1, 'y', 4)"))
  dir <- withr::local_tempdir()
  spaced <- file.path(dir, "a b%.sqlite")
  file.copy(path, spaced)
  withr::local_dir(dir)
  # mode=ro and nolock=1 would make the run fail, or write without a lock.
  cases <- list(
    list(db_path = paste0("file:", path, "?mode=ro&nolock=1"), file = path),
    list(db_path = paste0("file://localhost", path, "#part"), file = path),
    list(db_path = "file:a%20b%25.sqlite", file = spaced)
  )
  for (case in cases) {
    expect_identical(expand(case$db_path), 4L, info = case$db_path)
    expect_equal(out_rows(case$file)$pos, c(3L, 4L, 5L, 1L), info = case$db_path)
    run_sql(case$file, "DROP TABLE out")
  }
  expect_error(expand(paste0("file:", path, "x")),
               cannot_open(paste0(path, "x")),
               fixed = TRUE)
  expect_false(file.exists(paste0(path, "x")))
})

test_that("a missing file is never created, whatever names the path", {
  dir <- withr::local_tempdir()
  withr::local_dir(dir)
  for (path in c(file.path(dir, "missing.sqlite"), "NA", "missing.sqlite")) {
    expect_error(expand(path),
                 cannot_open(path),
                 fixed = TRUE)
  }
  expect_length(dir(dir, all.files = TRUE, no.. = TRUE), 0)
})

test_that("the connection reads a re-made output table with its new columns at once", {
  path <- withr::local_tempfile(fileext = ".sqlite")
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  withr::defer(DBI::dbDisconnect(con))
  presidents <- data.frame(id = 1:3, first = c(1953L, 1961L, 1963L), last = c(1960L, 1962L, 1968L),
                           one = c("a", "b", "c"), party = c("R", "D", "D"), n = 1)
  DBI::dbWriteTable(con, "terms", presidents)
  years <- presidents$last - presidents$first + 1L
  for (method in c("rows", "bulk")) {
    for (column in c("one", "party", "one")) {
      expand_table(con, "terms", "years", "first", "last", "year", column, exp_cols = "n",
                   method = method, overwrite = TRUE)
      # The first read through the same connection, by every way DBI offers.
      read <- DBI::dbReadTable(con, "years")
      expect_equal(names(read), c("id", "rid", "year", column, "n"), info = column)
      expect_equal(read[[column]], rep(presidents[[column]], years), info = column)
      expect_equal(DBI::dbListFields(con, "years"), names(read), info = column)
      expect_equal(names(DBI::dbGetQuery(con, "SELECT * FROM years LIMIT 1")), names(read))
    }
  }
  # A closed connection is left alone.
  closed <- DBI::dbConnect(RSQLite::SQLite(), path)
  DBI::dbDisconnect(closed)
  expect_identical(expand_table(closed, "terms", "years", "first", "last", "year", "party",
                                exp_cols = "n", overwrite = TRUE), sum(years))
})
