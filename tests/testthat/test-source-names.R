# The names are checked against the file before anything changes, and the copy
# columns' declared types are taken from the source when none are given.

test_that("a misspelt table or column is an R error listing what exists, with the closest name, and nothing changes", {
  path <- local_db(c(
    "CREATE TABLE contracts (id INTEGER, first_day INTEGER, last_day INTEGER, region TEXT, amount REAL)",
    "INSERT INTO contracts VALUES (1, 3, 5, 'north', 30)",
    "CREATE TABLE noid (first_day, last_day, region, amount)",
    "CREATE VIEW recent AS SELECT * FROM contracts",
    "CREATE TABLE days (kept)", "INSERT INTO days VALUES ('earlier output')"
  ))
  columns <- "(columns: id, first_day, last_day, region, amount)"
  no_column <- function(name, closest = NULL) {
    sprintf("source table 'contracts' has no column '%s' %s%s", name, columns,
            if (is.null(closest)) "" else sprintf("; did you mean '%s'?", closest))
  }
  # A suggestion where at most half of the letters differ, in either case.
  cases <- list(
    list(list(source_table = "contrcts"), sprintf(
      "source table 'contrcts' not found in '%s' (tables: contracts, days, noid, recent); did you mean 'contracts'?",
      path)),
    list(list(source_table = "people"), sprintf(
      "source table 'people' not found in '%s' (tables: contracts, days, noid, recent)", path)),
    list(list(begin_col = "frist_day"), no_column("frist_day", "first_day")),
    list(list(end_col = "last"), no_column("last")),
    list(list(end_col = "LAST_DAYS"), no_column("LAST_DAYS", "last_day")),
    list(list(copy_cols = c("region", "regoin")), no_column("regoin", "region")),
    list(list(exp_cols = "amout"), no_column("amout", "amount")),
    list(list(exp_cols = "sum"), no_column("sum")),
    list(list(source_table = "noid"), paste(
      "source table 'noid' has no column 'id' (columns: first_day, last_day, region, amount)"))
  )
  before <- tools::md5sum(path)
  for (case in cases) {
    args <- modifyList(list(path, "contracts", "days", "first_day", "last_day", "day",
                            copy_cols = "region", exp_cols = "amount"), case[[1]])
    error <- expect_error(do.call(expand_table, args), class = "quorvane_argument_error")
    expect_equal(conditionMessage(error), case[[2]])
  }
  expect_equal(tools::md5sum(path), before)
  expect_equal(read_sql(path, "SELECT * FROM days")$kept, "earlier output")
})

test_that("names match the file's in any ASCII letter case, as SQLite matches them", {
  path <- source_db()
  expect_identical(expand_table(path, "SRC", "out", "B", "e", "pos", "X", exp_cols = "AMT"), 3L)
  expect_equal(read_sql(path, "PRAGMA table_info(out)")$type[4], "TEXT")
  # Only ASCII letters are folded: a column é is not É.
  path <- local_db(c('CREATE TABLE src (id, b, e, "\u00e9", amt)',
                     "INSERT INTO src VALUES (1, 1, 1, 'x', 1)"))
  expect_error(expand(path, copy_cols = "\u00c9", copy_types = NULL),
               "source table 'src' has no column '\u00c9'", fixed = TRUE)
})

test_that("a table's row id may stand for a range bound, and a listing stops after 20 names", {
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 3, 5, 'y', 30)"))
  expect_identical(expand(path, begin_col = "rowid", end_col = "_rowid_"), 2L)
  wide <- local_db(sprintf("CREATE TABLE src (id, %s)", paste0("c", 1:25, collapse = ", ")))
  expect_error(expand(wide, copy_types = NULL),
               sprintf("has no column 'b' (columns: id, %s, ...)", paste0("c", 1:19, collapse = ", ")),
               fixed = TRUE)
})

test_that("generated columns of the source are columns like the others, with either method", {
  skip_without_generated_columns()
  path <- local_db(c(
    paste("CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, amt REAL,",
          "x TEXT GENERATED ALWAYS AS ('g' || id) VIRTUAL,",
          "half REAL GENERATED ALWAYS AS (amt / 2) STORED)"),
    "INSERT INTO src (id, b, e, amt) VALUES (1, 3, 4, 30), (2, 7, 7, 8)"))
  before <- read_sql(path, "SELECT * FROM src")
  for (method in c("rows", "bulk")) {
    expect_identical(expand(path, copy_types = NULL, exp_cols = c("amt", "half"),
                            method = method), 3L, info = method)
    expect_equal(out_rows(path), data.frame(id = 1:3, rid = c(1L, 1L, 2L), pos = c(3L, 4L, 7L),
                                            x = c("g1", "g1", "g2"), amt = c(15, 15, 8),
                                            half = c(7.5, 7.5, 4)), info = method)
    expect_equal(read_sql(path, "PRAGMA table_info(out)")$type[4], "TEXT", info = method)
  }
  expect_equal(read_sql(path, "SELECT * FROM src"), before)
  expect_equal(integrity(path), "ok")
  expect_error(expand(path, copy_cols = "y", copy_types = NULL),
               "has no column 'y' (columns: id, b, e, amt, x, half)", fixed = TRUE)
})

test_that("without copy_types each copy column keeps the type that the source declares", {
  path <- local_db(c(
    "CREATE TABLE src (id INTEGER, b INT, e INT, label VARCHAR(20), price DECIMAL(10, 2), code, n BIGINT, amt REAL)",
    "INSERT INTO src VALUES (1, 1, 2, 'a', '2.50', 'c1', '7', 4)",
    "CREATE VIEW v AS SELECT id, b, e, label, price, code, n, amt FROM src",
    "CREATE VIEW computed AS SELECT id, b, e, label || '!' AS label, amt FROM src"
  ))
  copy <- c("label", "price", "code", "n")
  for (source in c("src", "v")) {
    expect_identical(expand(path, source_table = source, copy_cols = copy, copy_types = NULL), 2L)
    info <- read_sql(path, "PRAGMA table_info(out)")
    untyped <- if (source == "v" && newer_than_3_40()) "BLOB" else ""
    expect_equal(info$type, c("INTEGER", "INTEGER", "INTEGER", "VARCHAR(20)", "DECIMAL(10, 2)",
                              untyped, "BIGINT", "REAL"), info = source)
    # The declared types give the values their affinity, as in the source.
    expect_equal(read_sql(path, "SELECT typeof(price) AS p, typeof(n) AS n FROM out LIMIT 1"),
                 data.frame(p = "real", n = "integer"), info = source)
  }
  # A computed column of a view declares no type.
  expand(path, source_table = "computed", copy_cols = "label", copy_types = NULL)
  expect_equal(read_sql(path, "PRAGMA table_info(out)")$type[4], "")
  # Given types are used as they stand.
  expand(path, copy_cols = copy, copy_types = c("TEXT", "TEXT", "BLOB", "TEXT"))
  expect_equal(read_sql(path, "PRAGMA table_info(out)")$type[4:7], c("TEXT", "TEXT", "BLOB", "TEXT"))
})

test_that("survival's data sets written with RSQLite keep their column types without copy_types", {
  skip_if_not_installed("survival")
  path <- withr::local_tempfile(fileext = ".sqlite")
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  withr::defer(DBI::dbDisconnect(con))
  colon <- survival::colon
  # One position per year of follow-up.
  colon$first <- 1L
  colon$years <- colon$time %/% 365L + 1L
  colon$nodes <- as.integer(colon$nodes)
  # Before, every copy column's type had to be spelt out, and a wrong guess
  # changed the stored values (TEXT on age stores '43.0' instead of 43).
  DBI::dbWriteTable(con, "colon", colon)
  copy <- c("rx", "sex", "age", "nodes", "status")
  expect_identical(expand_table(con, "colon", "colon_years", "first", "years", "year",
                                copy_cols = copy, exp_cols = "etype"), as.integer(sum(colon$years)))
  source_types <- DBI::dbGetQuery(con, "PRAGMA table_info(colon)")
  out_types <- DBI::dbGetQuery(con, "PRAGMA table_info(colon_years)")
  expect_equal(out_types$type[match(copy, out_types$name)],
               source_types$type[match(copy, source_types$name)])
  expect_equal(unique(out_types$type[match(copy, out_types$name)]), c("TEXT", "REAL", "INTEGER"))
  stored <- DBI::dbGetQuery(con, paste("SELECT typeof(rx) AS rx, typeof(age) AS age,",
                                       "typeof(nodes) AS nodes FROM colon_years LIMIT 1"))
  expect_equal(stored, data.frame(rx = "text", age = "real", nodes = "integer"))
  first <- DBI::dbGetQuery(con, "SELECT rx, sex, age FROM colon_years WHERE rid = 1 LIMIT 1")
  expect_equal(first$rx, as.character(colon$rx[1]))
  expect_equal(first$age, colon$age[1])
})
