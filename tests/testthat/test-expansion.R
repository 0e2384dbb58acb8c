test_that("a range 3 to 5 with amount 30 gives three rows of 10", {
  path <- source_db("(7, 3, 5, 'x', 30)")
  expect_identical(expand(path), 3L)
  expect_equal(out_rows(path), data.frame(id = 1:3, rid = 7L, pos = 3:5, x = "x", amt = 10))
})

test_that("rows of several source rows get running ids in query order, without gaps", {
  path <- source_db(c("(10, 1, 2, 'a', 4)", "(11, 5, 4, 'empty', 9)", "(12, 7, 7, 'b', 3)",
                      "(13, 0, 2, 'c', 10)"))
  # The empty range gives no rows and is counted.
  expect_warning(expect_identical(expand(path), 6L), paste(
    "[expand_table] 1 source rows have a last position before their first and were skipped."),
    fixed = TRUE)
  out <- out_rows(path)
  expect_equal(out$id, 1:6)
  expect_equal(out$rid, c(10L, 10L, 12L, 13L, 13L, 13L))
  expect_equal(out$pos, c(1L, 2L, 7L, 0L, 1L, 2L))
  expect_equal(out$x, c("a", "a", "b", "c", "c", "c"))
  # Equal bounds keep the amount; 10 over 3 is stored unrounded.
  expect_identical(out$amt, c(2, 2, 3, 10 / 3, 10 / 3, 10 / 3))
})

test_that("several expansion columns are divided independently by the same count", {
  path <- local_db(c("CREATE TABLE src (id, b, e, x, m, n)",
                     "INSERT INTO src VALUES (1, 1, 4, 'x', 8, 2)"))
  expect_identical(expand(path, exp_cols = c("m", "n")), 4L)
  expect_equal(out_rows(path)[c("m", "n")], data.frame(m = rep(2, 4), n = rep(0.5, 4)))
})

test_that("the output table has id, rid, the position, the copy and the expansion columns", {
  path <- local_db(c("CREATE TABLE src (id, b, e, k, label, note, amt)",
                     "INSERT INTO src VALUES (1, 1, 1, '5', 'l', 'n', 1)",
                     "CREATE TABLE out (old)", "INSERT INTO out VALUES (1)"))
  expand(path, copy_cols = c("k", "label", "note"), copy_types = c("INTEGER", "VARCHAR(20)", ""),
         exp_cols = "amt")
  info <- read_sql(path, "PRAGMA table_info(out)")
  expect_equal(info$name, c("id", "rid", "pos", "k", "label", "note", "amt"))
  # rid is declared as the source declares its id column: here with no type.
  expect_equal(info$type, c("INTEGER", "", "INTEGER", "INTEGER", "VARCHAR(20)", "", "REAL"))
  expect_equal(info$pk, c(1L, 0L, 0L, 0L, 0L, 0L, 0L))
  # The entry point declares it INTEGER whatever the source declares.
  expand_native(path, copy_cols = c("k", "label", "note"),
                copy_types = c("INTEGER", "VARCHAR(20)", ""), exp_cols = "amt")
  expect_equal(read_sql(path, "PRAGMA table_info(out)")$type,
               c("INTEGER", "INTEGER", "INTEGER", "INTEGER", "VARCHAR(20)", "", "REAL"))
  # Bound as text, stored by the declared type's affinity.
  types <- read_sql(path, "SELECT typeof(k) AS k, typeof(label) AS label FROM out")
  expect_equal(types, data.frame(k = "integer", label = "text"))
})

test_that("an existing output table is replaced and a second call starts afresh", {
  path <- source_db(c("(1, 1, 2, 'a', 2)"))
  run_sql(path, c("CREATE TABLE out (a, b)", "INSERT INTO out VALUES (1, 2)"))
  expect_identical(expand(path), 2L)
  expect_identical(expand(path), 2L)
  expect_equal(out_rows(path)$id, 1:2)
})

test_that("the entry point reads range bounds and amounts from text as atoi and strtod do", {
  path <- local_db(c("CREATE TABLE src (id, b, e, x, amt)",
                     "INSERT INTO src VALUES (1, 3.9, '5.2', 'x', '12abc')",
                     "INSERT INTO src VALUES (2, ' +8', 'abc', 'y', 'none')",
                     "INSERT INTO src VALUES (3, 'z', 0, 'z', '1e2')"))
  expect_warning(
    expect_identical(expand_native(path, copy_types = ""), 4L),
    "3 source rows have range bounds that are not whole numbers (first: source row 1, '3.9')",
    fixed = TRUE)
  out <- out_rows(path)
  expect_equal(out$rid, c(1L, 1L, 1L, 3L))
  expect_equal(out$pos, c(3L, 4L, 5L, 0L))
  expect_equal(out$amt, c(4, 4, 4, 100))
  # A text that is no number gives 0 before the division.
  path2 <- local_db(c("CREATE TABLE src (id, b, e, x, amt)",
                      "INSERT INTO src VALUES (1, 1, 2, 'x', 'none')"))
  expand_native(path2)
  expect_equal(out_rows(path2)$amt, c(0, 0))
})

test_that("negative and large positions and ids are stored as they are", {
  path <- source_db(c("(-7, -2, 1, 'n', 8)", "(4294967296, 4294967295, 4294967296, 'l', 1)",
                      "(3, 9223372036854775806, 9223372036854775807, 'm', 2)"))
  expect_identical(expand(path), 8L)
  out <- read_sql(path, "SELECT CAST(rid AS TEXT) AS rid, CAST(pos AS TEXT) AS pos FROM out ORDER BY id")
  expect_equal(out$rid, c(rep("-7", 4), "4294967296", "4294967296", "3", "3"))
  expect_equal(out$pos, c("-2", "-1", "0", "1", "4294967295", "4294967296",
                          "9223372036854775806", "9223372036854775807"))
})

test_that("NULL values stay NULL and a NULL range bound skips its row with a log line", {
  path <- source_db(c("(NULL, 1, 2, NULL, NULL)", "(2, NULL, 3, 'b', 1)", "(3, 1, NULL, 'c', 1)",
                      "(4, 5, 5, 'd', 6)"))
  sentence <- "[expand_table] 2 source rows with a NULL range bound were skipped."
  lines <- c("[expand_table.expand_callback] NULL range bound in source row 2; row skipped.",
             "[expand_table.expand_callback] NULL range bound in source row 3; row skipped.")
  # The entry point prints the log's lines; the quiet R function puts them in its warning.
  runs <- list(list(run = function() expand_native(path), warnings = sentence, output = lines),
               list(run = function() expand(path), warnings = with_reports(sentence, lines),
                    output = character()))
  for (run in runs) {
    expect_equal(run_outcome(run$run()),
                 list(value = 3L, warnings = run$warnings, output = run$output))
    nulls <- read_sql(path, "SELECT id, rid IS NULL AS r, x IS NULL AS x, amt IS NULL AS a FROM out")
    expect_equal(nulls, data.frame(id = 1:3, r = c(1L, 1L, 0L), x = c(1L, 1L, 0L), a = c(1L, 1L, 0L)))
  }
})

test_that("names with blanks, double quotes, per-cent signs and non-ASCII letters work", {
  path <- local_db(c(
    'CREATE TABLE "my ""src"" %s" (id, "b b", "e""e", "x %d", "Betrag €")',
    'INSERT INTO "my ""src"" %s" VALUES (1, 1, 2, \'v %s\', 4)'
  ))
  expect_identical(expand_table(path, 'my "src" %s', 'out "%n"', "b b", 'e"e', "pos %s",
                                "x %d", "TEXT", "Betrag €"), 2L)
  out <- read_sql(path, 'SELECT * FROM "out ""%n"""')
  expect_equal(names(out), c("id", "rid", "pos %s", "x %d", "Betrag €"))
  expect_equal(out[["x %d"]], c("v %s", "v %s"))
  expect_equal(out[["Betrag €"]], c(2, 2))
})

test_that("an empty source gives 0; one without a non-empty range only through the entry point", {
  path <- source_db(c("(1, 5, 4, 'x', 1)"))
  expect_error(expand(path), paste(
    "the source has 1 row and it does not expand (1 with a last position before the first);",
    "nothing was changed."), fixed = TRUE, class = "quorvane_source_error")
  expect_false("out" %in% table_names(path))
  expect_warning(expect_identical(expand_native(path), 0L), paste(
    "[expand_table] 1 source rows have a last position before their first and were skipped."),
    fixed = TRUE)
  run_sql(path, "DELETE FROM src")
  expect_identical(expand(path), 0L)
  expect_equal(nrow(out_rows(path)), 0)
})

test_that("the path may start with a tilde", {
  home <- withr::local_tempdir()
  withr::local_envvar(HOME = home)
  source_db_at <- file.path(home, "db.sqlite")
  run_sql(source_db_at, c("CREATE TABLE src (id, b, e, x, amt)", "INSERT INTO src VALUES (1, 1, 2, 'x', 2)"))
  expect_identical(expand("~/db.sqlite"), 2L)
})
