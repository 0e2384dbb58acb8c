# The nine checks of the entry point, in their order, each before any file is touched.

call_native <- function(params, copy = "x", types = "TEXT", exp = "amt", verbose = 0L) {
  .Call("expand_table", params, copy, types, exp, verbose, PACKAGE = "quorvane")
}

test_that("each argument check raises its exact message before anything is opened", {
  dir <- withr::local_tempdir()
  path <- file.path(dir, "never.sqlite")
  params <- c(path, "src", "out", "b", "e", "pos")
  cases <- list(
    list(list(params = 1:6), "pParams must be character!"),
    list(list(params = as.list(params)), "pParams must be character!"),
    list(list(params = params[1:5]), "pParams must have length 6!"),
    list(list(params = c(params, "extra")), "pParams must have length 6!"),
    # A wrong length is reported before the wrong types of later arguments.
    list(list(params = params[1:5], copy = 1, exp = 2, verbose = TRUE), "pParams must have length 6!"),
    list(list(params = params, copy = 1), "pCopyCol must be character"),
    list(list(params = params, copy = NULL), "pCopyCol must be character"),
    list(list(params = params, types = factor("TEXT")), "pCopyColTypes must be character"),
    list(list(params = params, exp = 3), "pExpCol must be character!"),
    # The type of pExpCol is checked before the copy lengths are compared.
    list(list(params = params, copy = c("a", "b"), exp = 3), "pExpCol must be character!"),
    list(list(params = params, verbose = TRUE), "pVerbose must be integer!"),
    list(list(params = params, verbose = 1), "pVerbose must be integer!"),
    list(list(params = params, verbose = "1"), "pVerbose must be integer!"),
    list(list(params = params, copy = c("a", "b"), types = c("A", "B", "C")),
         "pCopyCol and pCopyColTypes must have equal length!"),
    list(list(params = params, copy = character(0), types = character(0)),
         "pCopyCols must not be empty!"),
    list(list(params = params, exp = character(0)), "pExpandCols must not be empty!")
  )
  for (case in cases) {
    expect_error(do.call(call_native, case[[1]]), case[[2]], fixed = TRUE)
    expect_false(file.exists(path))
  }
  expect_length(dir(dir), 0)
})

test_that("the R function hands its arguments to the same checks", {
  dir <- withr::local_tempdir()
  path <- file.path(dir, "never.sqlite")
  cases <- list(
    list(list(path, 1, "out", "b", "e", "pos", "x", "TEXT", "amt"), "pParams must be character!"),
    list(list(path, c("a", "b"), "out", "b", "e", "pos", "x", "TEXT", "amt"),
         "pParams must have length 6!"),
    list(list(path, "src", "out", "b", "e", "pos", 1, "TEXT", "amt"), "pCopyCol must be character"),
    list(list(path, "src", "out", "b", "e", "pos", "x", 1, "amt"), "pCopyColTypes must be character"),
    list(list(path, "src", "out", "b", "e", "pos", "x", "TEXT", 1), "pExpCol must be character!"),
    list(list(path, "src", "out", "b", "e", "pos", "x", "TEXT", "amt", "yes"),
         "pVerbose must be integer!"),
    list(list(path, "src", "out", "b", "e", "pos", c("x", "y"), "TEXT", "amt"),
         "pCopyCol and pCopyColTypes must have equal length!"),
    list(list(path, "src", "out", "b", "e", "pos", character(0), character(0), "amt"),
         "pCopyCols must not be empty!"),
    list(list(path, "src", "out", "b", "e", "pos", "x", "TEXT", character(0)),
         "pExpandCols must not be empty!")
  )
  for (case in cases) {
    expect_error(do.call(expand_table, case[[1]]), case[[2]], fixed = TRUE)
  }
  expect_false(file.exists(path))
})

test_that("the source table is never the output table, in any letter case", {
  path <- source_db()
  for (out in c("src", "SRC", "Src")) {
    expect_error(expand(path, out_table = out), "out_table must differ from source_table!",
                 fixed = TRUE)
  }
  expect_equal(nrow(read_sql(path, "SELECT * FROM src")), 1)
})

test_that("a type text that is not an SQL type name is refused before anything is opened", {
  dir <- withr::local_tempdir()
  path <- file.path(dir, "never.sqlite")
  for (type in c("INTEGER) --", "TEXT, evil BLOB", "INT;", "VARCHAR(20", "A  B", "INT ",
                 "DECIMAL(1, 2, 3)", "TEXT\nDROP", "'TEXT'", "(20)")) {
    expect_error(expand(path, copy_types = type),
                 paste0("pCopyColTypes: invalid type name '", type, "'!"), fixed = TRUE)
  }
  expect_false(file.exists(path))
})

test_that("SQL type names of every usual form are accepted", {
  path <- source_db()
  for (type in c("", "INTEGER", "VARCHAR(20)", "DECIMAL(10, 2)", "DECIMAL(10,2)",
                 "UNSIGNED BIG INT", "DOUBLE PRECISION", "NUMERIC(+5)", "NUMERIC(-1.5)",
                 "VARCHAR (20)")) {
    expect_equal(expand(path, copy_types = type), 1 * 3, info = type)
  }
})

test_that("verbose accepts TRUE, FALSE, NA and integers; only the first element counts", {
  path <- source_db()
  expect_silent(expand(path, verbose = FALSE))
  expect_silent(.Call("expand_table", c(path, "src", "out", "b", "e", "pos"), "x", "TEXT",
                      "amt", integer(0), PACKAGE = "quorvane"))
  for (verbose in list(TRUE, 1L, NA_integer_, c(1L, 0L), 7)) {
    expect_output(expand(path, verbose = verbose), "[expand_table] Finished.", fixed = TRUE)
  }
  expect_silent(expand(path, verbose = c(0L, 1L)))
})

test_that("the R function's routine checks the entry point's arguments first, then its own", {
  path <- source_db()
  params <- c(path, "src", "out", "b", "e", "pos")
  call_with <- function(params, progress = FALSE, method = "rows") {
    .Call("expand_table_with", params, "x", "TEXT", "amt", 0L, progress, method,
          PACKAGE = "quorvane")
  }
  cases <- list(
    list(list(params = 1:6, progress = NA), "pParams must be character!"),
    list(list(params = params, progress = NA), "pProgress must be TRUE or FALSE!"),
    list(list(params = params, progress = c(TRUE, FALSE)), "pProgress must be TRUE or FALSE!"),
    list(list(params = params, method = "fast"), "pMethod must be \"rows\" or \"bulk\"!"),
    list(list(params = params, method = NA_character_), "pMethod must be \"rows\" or \"bulk\"!")
  )
  for (case in cases) {
    expect_error(do.call(call_with, case[[1]]), case[[2]], fixed = TRUE)
  }
  expect_identical(call_with(params), 3L)
})
