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

test_that("an in-memory or temporary RSQLite database is refused before anything is done", {
  message <- paste("`db_path` is a connection to an in-memory or temporary RSQLite database;",
                   "expand_table() works on database files: connect to a file path instead.")
  for (name in c(":memory:", "")) {
    con <- DBI::dbConnect(RSQLite::SQLite(), name)
    DBI::dbExecute(con, "CREATE TABLE src (id, b, e, x, amt)")
    expect_error(expand(con), message, fixed = TRUE)
    expect_equal(DBI::dbListTables(con), "src")
    DBI::dbDisconnect(con)
  }
})

test_that("a missing file is never created, whatever names the path", {
  dir <- withr::local_tempdir()
  withr::local_dir(dir)
  for (path in c(file.path(dir, "missing.sqlite"), "NA", "missing.sqlite")) {
    expect_error(expand(path),
                 paste0("[expand_table] Could not open SQLite database '", path, "'.\n"),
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
