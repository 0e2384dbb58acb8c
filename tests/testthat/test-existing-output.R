# An existing out_table is left alone unless the call says otherwise, as
# DBI::dbWriteTable() has it: overwrite = TRUE replaces it, append = TRUE adds
# to it, with ids after its largest one.

# src(id, b, e, x, amt) with 2 + 1 positions, and out made from it by a run.
expanded_db <- function(env = parent.frame()) {
  path <- source_db(c("(1, 3, 4, 'x', 30)", "(2, 1, 1, 'y', 4)"), env = env)
  expand(path)
  path
}

test_that("an existing out_table is refused unless overwrite or append is TRUE, and stays as it was", {
  exists <- function(name) {
    sprintf(paste("out_table '%s' already exists; use overwrite = TRUE to replace it or",
                  "append = TRUE to add to it."), name)
  }
  differs <- function(existing, wanted) {
    sprintf(paste("out_table 'out' has other columns than this call writes: %s instead of %s;",
                  "append = TRUE adds only to a table with the same columns, in the same order,",
                  "with the same declared types."), existing, wanted)
  }
  written <- "(id INTEGER PRIMARY KEY, rid INTEGER, pos INTEGER, x TEXT, amt REAL)"
  cases <- list(
    list(args = list(), error = exists("out")),
    list(args = list(out_table = "OUT"), error = exists("OUT")),
    list(sql = "CREATE VIEW v AS SELECT * FROM src", args = list(out_table = "v"),
         error = exists("v")),
    list(args = list(overwrite = TRUE, append = TRUE),
         error = "`overwrite` and `append` cannot both be `TRUE`."),
    # What the call would create differs in a declared type, in the order, in
    # a column more or less, in the primary key.
    list(args = list(append = TRUE, copy_types = "INTEGER"),
         error = differs(written, sub("x TEXT", "x INTEGER", written, fixed = TRUE))),
    list(args = list(append = TRUE, pos_col = "day"),
         error = differs(written, sub("pos", "day", written, fixed = TRUE))),
    list(args = list(append = TRUE, copy_cols = c("x", "b"), copy_types = c("TEXT", "INTEGER")),
         error = differs(written, sub("x TEXT", "x TEXT, b INTEGER", written, fixed = TRUE))),
    list(sql = c("DROP TABLE out", "CREATE TABLE out (id INTEGER, rid INTEGER, pos INTEGER, x TEXT, amt REAL)",
                 "INSERT INTO out VALUES (1, 1, 1, 'kept', 1)"),
         args = list(append = TRUE),
         error = differs("(id INTEGER, rid INTEGER, pos INTEGER, x TEXT, amt REAL)", written)),
    list(sql = c("DROP TABLE out", "CREATE TABLE out (id INTEGER PRIMARY KEY, rid INTEGER, x TEXT, pos INTEGER, amt REAL)"),
         args = list(append = TRUE),
         error = differs("(id INTEGER PRIMARY KEY, rid INTEGER, x TEXT, pos INTEGER, amt REAL)",
                         written)),
    list(sql = "CREATE VIEW v AS SELECT * FROM out", args = list(out_table = "v", append = TRUE),
         error = sub("'out'", "'v'", differs("(id INTEGER, rid INTEGER, pos INTEGER, x TEXT, amt REAL)",
                                           written)))
  )
  for (case in cases) {
    path <- expanded_db()
    run_sql(path, case$sql)
    before <- file_state(path)
    for (method in c("rows", "bulk")) {
      args <- modifyList(list(path, overwrite = FALSE, method = method), case$args)
      outcome <- run_outcome(expect_error(do.call(expand, args),
                                          class = "quorvane_argument_error"))
      expect_equal(conditionMessage(outcome$value), case$error, info = case$error)
      expect_equal(conditionCall(outcome$value)[[1]], quote(expand_table), info = case$error)
      expect_equal(outcome$output, character(), info = case$error)
      expect_equal(file_state(path), before, info = case$error)
      expect_false(file.exists(journal(path)), info = case$error)
    }
  }
})

test_that("a table made after the function's own look is refused inside the run's transaction", {
  # As the run sees a file where another program created out_table after
  # expand_table() looked and found none: the routine with the function's
  # settings, without the function's look.
  refused <- list(table = character(),
                  other_case = c("DROP TABLE out", "CREATE TABLE OUT (kept)"),
                  view = c("DROP TABLE out", "CREATE VIEW out AS SELECT * FROM src"))
  for (name in names(refused)) for (method in c("rows", "bulk")) {
    path <- expanded_db()
    run_sql(path, refused[[name]])
    before <- file_state(path)
    info <- paste(name, method)
    error <- expect_error(
      expand_with(path, method, options = list(checked_values = TRUE, keep_existing = TRUE)),
      class = "quorvane_argument_error", info = info)
    expect_equal(conditionMessage(error),
                 paste("out_table 'out' already exists; use overwrite = TRUE to replace it or",
                       "append = TRUE to add to it."), info = info)
    expect_equal(file_state(path), before, info = info)
    expect_false(file.exists(journal(path)), info = info)
  }
  # Adding to it is what append asks for.
  path <- expanded_db()
  expect_identical(expand_with(path, "bulk", append = TRUE,
                               options = list(checked_values = TRUE, keep_existing = TRUE)), 3L)
  expect_equal(out_rows(path)$id, 1:6)
})

test_that("overwrite = TRUE replaces an existing table, and a missing one is created either way", {
  path <- expanded_db()
  run_sql(path, c("DELETE FROM src WHERE id = 2", "CREATE TABLE other (kept)"))
  expect_identical(expand_table(path, "src", "out", "b", "e", "pos", "x", exp_cols = "amt",
                                overwrite = TRUE), 2L)
  expect_equal(out_rows(path), data.frame(id = 1:2, rid = 1L, pos = 3:4, x = "x", amt = 15))
  for (args in list(list(), list(append = TRUE), list(overwrite = TRUE))) {
    run_sql(path, "DROP TABLE IF EXISTS new")
    expect_identical(do.call(expand_table, c(list(path, "src", "new", "b", "e", "pos", "x",
                                                  exp_cols = "amt"), args)), 2L)
    expect_equal(out_rows(path, "new"), out_rows(path))
  }
  expect_equal(read_sql(path, "SELECT * FROM other"), data.frame(kept = logical()))
})

test_that("append = TRUE adds every row after the largest id, with either method", {
  for (method in c("rows", "bulk")) {
    path <- expanded_db()
    # A gap below the largest id, and rows of another hand than the run's.
    run_sql(path, c("DELETE FROM out WHERE id = 2",
                    "INSERT INTO out VALUES (40, 9, 9, 'hand', 1)",
                    "DELETE FROM src",
                    "INSERT INTO src VALUES (5, 1, 70, 'long', 70), (6, 2, 3, 'short', 4), (7, 8, 8, 'one', 1)"))
    before <- out_rows(path)
    expect_identical(expand(path, overwrite = FALSE, append = TRUE, method = method), 73L,
                     label = method)
    # An independent expansion of the new source rows, ids from 41 on.
    rid <- rep(c(5L, 6L, 7L), c(70, 2, 1))
    added <- data.frame(id = 40L + seq_along(rid), rid = rid, pos = c(1:70, 2:3, 8L),
                        x = rep(c("long", "short", "one"), c(70, 2, 1)),
                        amt = rep(c(1, 2, 1), c(70, 2, 1)))
    expect_equal(out_rows(path), rbind(before, added), info = method)
    expect_equal(integrity(path), "ok")
  }
})

test_that("append = TRUE keeps ids unique where inserts fail, as a new table would number them", {
  # Repeated values fail: the ids after the largest one are given as in a new
  # table, a failed position using up its id.
  rows <- c("(1, 1, 3, 'a', 3)", "(2, 1, 2, 'b', 2)", "(3, 1, 70, 'a', 1)", "(4, 1, 1, 'c', 1)")
  results <- lapply(c("rows", "bulk"), function(method) {
    fresh <- source_db(rows)
    into_new <- run_outcome(expand(fresh, copy_types = "TEXT UNIQUE", method = method))
    path <- source_db(rows)
    run_sql(path, c("CREATE TABLE out (id INTEGER, rid INTEGER, pos INTEGER, x TEXT UNIQUE, amt REAL, PRIMARY KEY(id))",
                    "INSERT INTO out VALUES (-3, 0, 0, 'old', 0)", "INSERT INTO out VALUES (100, 0, 0, 'older', 0)"))
    appended <- run_outcome(expand(path, copy_types = "TEXT UNIQUE", method = method,
                                   overwrite = FALSE, append = TRUE))
    expect_equal(appended, into_new, info = method)
    new_rows <- out_rows(fresh)
    new_rows$id <- new_rows$id + 100L
    expect_equal(out_rows(path), rbind(data.frame(id = c(-3L, 100L), rid = 0L, pos = 0L,
                                                  x = c("old", "older"), amt = 0), new_rows),
                 info = method)
    out_rows(path)
  })
  expect_identical(results[[1]], results[[2]])
})

test_that("a verbose append says where the ids go on, and prints no drop or create", {
  path <- expanded_db()
  output <- capture.output(expand(path, overwrite = FALSE, append = TRUE, verbose = TRUE))
  expect_true("[expand_table] Adding to table 'out' after id 3." %in% output)
  expect_false(any(grepl("Drop table|CREATE TABLE|Create table", output)))
  expect_equal(out_rows(path)$id, 1:6)
})

test_that("every way of writing appends after the largest id: rows, the bulk writer, one statement", {
  # Short ranges, which the bulk method may write with one statement.
  path <- source_db(c("(1, 1, 2, 'a', 2)", "(2, 5, 5, 'b', 1)", "(3, 7, 9, 'c', 3)"))
  tables <- lapply(c("rows", "bulk writer", "bulk one statement"), function(method) {
    copy <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(path, copy)
    expect_identical(expand_with(copy, method), 6L)
    run_sql(copy, "UPDATE out SET id = id + 10 WHERE id = 6")
    expect_identical(expand_with(copy, method, append = TRUE), 6L)
    out_rows(copy)
  })
  expected <- data.frame(id = c(1:5, 16L, 17:22), rid = rep(rep(1:3, c(2, 1, 3)), 2),
                         pos = rep(c(1L, 2L, 5L, 7L, 8L, 9L), 2), x = rep(rep(c("a", "b", "c"), c(2, 1, 3)), 2),
                         amt = 1)
  for (table in tables) expect_equal(table, expected)
})

test_that("days and keys append to a table that the same call made, read back as Date", {
  skip_if_not_installed("hms")
  path <- withr::local_tempfile(fileext = ".sqlite")
  con <- DBI::dbConnect(RSQLite::SQLite(), path, extended_types = TRUE)
  withr::defer(DBI::dbDisconnect(con))
  stays <- list(list("2024-02-27", "2024-03-01"), list("2024-12-31", "2025-01-01"),
                list("2024-02-28", "2024-02-29"))
  source_table <- function(ids, which) {
    data.frame(id = ids, arrived = as.Date(sapply(stays[which], `[[`, 1)),
               left = as.Date(sapply(stays[which], `[[`, 2)), cost = 12)
  }
  # Text ids with "bulk", which keeps them; whole numbers with "rows".
  keys <- list(rows = 1:3, bulk = c("A-1", "B-2", "C-3"))
  for (method in names(keys)) {
    ids <- keys[[method]]
    DBI::dbWriteTable(con, "first", source_table(ids[1:2], 1:2), overwrite = TRUE)
    DBI::dbWriteTable(con, "later", source_table(ids[3], 3), overwrite = TRUE)
    for (source in c("first", "later")) {
      expand_table(con, source, "days", "arrived", "left", "day", exp_cols = "cost",
                   method = method, overwrite = source == "first", append = source == "later")
    }
    days <- DBI::dbReadTable(con, "days")
    # An independent expansion in R, with seq() over the calendar.
    expected <- do.call(rbind, lapply(seq_along(stays), function(i) {
      day <- seq(as.Date(stays[[i]][[1]]), as.Date(stays[[i]][[2]]), by = "day")
      data.frame(rid = ids[[i]], day = day, cost = 12 / length(day))
    }))
    expect_equal(days, cbind(id = seq_len(nrow(expected)), expected), info = method)
    expect_s3_class(days$day, "Date")
  }
})
