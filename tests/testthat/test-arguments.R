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

test_that("the R function names each wrong argument as the caller wrote it, before any file is touched", {
  dir <- withr::local_tempdir()
  path <- file.path(dir, "never.sqlite")
  path_message <- paste("`db_path` must be a file path (a single string) or an RSQLite",
                        "connection to a file, not")
  name_message <- function(arg, what) sprintf("`%s` must be a single non-empty string, not %s.",
                                              arg, what)
  cases <- list(
    list(list(path = 1), paste(path_message, "a number.")),
    list(list(path = NA), paste(path_message, "`NA`.")),
    list(list(path = NA_character_), paste(path_message, "`NA`.")),
    list(list(path = c(path, path)), paste(path_message, "a character vector of length 2.")),
    list(list(path = ""), paste(path_message, "an empty string.")),
    list(list(path = NULL), paste(path_message, "`NULL`.")),
    list(list(path = list(path)), paste(path_message, "a list.")),
    list(list(path = data.frame(path = path)), paste(path_message, "a data frame.")),
    list(list(source_table = 1L), name_message("source_table", "a number")),
    list(list(out_table = NA_character_), name_message("out_table", "`NA`")),
    list(list(begin_col = character(0)), name_message("begin_col", "an empty character vector")),
    list(list(end_col = TRUE), name_message("end_col", "`TRUE`")),
    list(list(pos_col = ""), name_message("pos_col", "an empty string")),
    list(list(pos_col = c("p", "q")), name_message("pos_col", "a character vector of length 2")),
    list(list(copy_cols = 1), "`copy_cols` must be a character vector of column names, not a number."),
    list(list(copy_cols = list("x")), "`copy_cols` must be a character vector of column names, not a list."),
    list(list(copy_cols = c("x", NA), copy_types = NULL),
         "`copy_cols` must not contain `NA` or empty names; element 2 is `NA`."),
    list(list(exp_cols = c("amt", "")),
         "`exp_cols` must not contain `NA` or empty names; element 2 is an empty string."),
    list(list(copy_types = 3), paste("`copy_types` must be a character vector of SQL type names",
                                     "or `NULL`, not a number.")),
    list(list(copy_types = c("TEXT", "INTEGER")),
         paste("`copy_types` must have one type per column of `copy_cols` (1), not 2; or be",
               "`NULL` to take the source's declared types.")),
    list(list(copy_types = NA_character_),
         "`copy_types` must not contain `NA`; element 1 is `NA` (\"\" declares no type)."),
    list(list(id_col = 1), name_message("id_col", "a number")),
    list(list(id_col = ""), name_message("id_col", "an empty string")),
    list(list(id_col = c("id", "key")), name_message("id_col", "a character vector of length 2")),
    list(list(id_col = NULL), name_message("id_col", "`NULL`")),
    list(list(out_id_col = NA), name_message("out_id_col", "`NA`")),
    list(list(rid_col = c("a", "b")), name_message("rid_col", "a character vector of length 2")),
    list(list(lock_wait = -1), "`lock_wait` must be a number of seconds, zero or more, not a number."),
    list(list(lock_wait = NA_real_), "`lock_wait` must be a number of seconds, zero or more, not `NA`."),
    list(list(lock_wait = "5"), "`lock_wait` must be a number of seconds, zero or more, not a string."),
    # Two output columns of one name, in SQLite's folding of letter case.
    list(list(pos_col = "id"), paste("`pos_col` names the column 'id', which the output table has",
                                     "for its running id; each output column needs a name of its own.")),
    list(list(pos_col = "RID"), paste("`pos_col` names the column 'RID', which the output table has",
                                      "for the values of `id_col`; each output column needs a name of",
                                      "its own.")),
    list(list(copy_cols = "Id"), paste("`copy_cols` names the column 'Id', which the output table",
                                       "has for its running id; each output column needs a name of",
                                       "its own.")),
    list(list(exp_cols = c("amt", "rid")), paste("`exp_cols` names the column 'rid', which the output",
                                                 "table has for the values of `id_col`; each output",
                                                 "column needs a name of its own.")),
    list(list(pos_col = "x"), paste("`pos_col` and `copy_cols` both name the column 'x'; each",
                                    "output column needs a name of its own.")),
    list(list(exp_cols = "pos"), paste("`pos_col` and `exp_cols` both name the column 'pos'; each",
                                       "output column needs a name of its own.")),
    list(list(exp_cols = "X"), paste("`copy_cols` and `exp_cols` both name the column 'X'; each",
                                     "output column needs a name of its own.")),
    list(list(copy_cols = c("x", "y", "X"), copy_types = NULL),
         "`copy_cols` names the column 'X' twice; each output column needs a name of its own."),
    list(list(exp_cols = c("amt", "amt")),
         "`exp_cols` names the column 'amt' twice; each output column needs a name of its own."),
    # Names are checked before the types given for them.
    list(list(copy_cols = c("x", "x"), copy_types = 1),
         "`copy_cols` names the column 'x' twice; each output column needs a name of its own."),
    list(list(copy_cols = character(0)),
         paste("`copy_types` must have one type per column of `copy_cols` (0), not 1; or be",
               "`NULL` to take the source's declared types.")),
    list(list(verbose = "yes"), "`verbose` must be `TRUE` or `FALSE`, not a string."),
    list(list(verbose = NA), "`verbose` must be `TRUE` or `FALSE`, not `NA`."),
    list(list(verbose = 1), "`verbose` must be `TRUE` or `FALSE`, not a number."),
    list(list(verbose = c(TRUE, FALSE)),
         "`verbose` must be `TRUE` or `FALSE`, not a logical vector of length 2."),
    list(list(overwrite = NA), "`overwrite` must be `TRUE` or `FALSE`, not `NA`."),
    list(list(overwrite = "yes"), "`overwrite` must be `TRUE` or `FALSE`, not a string."),
    list(list(append = 1L), "`append` must be `TRUE` or `FALSE`, not a number."),
    list(list(append = NULL), "`append` must be `TRUE` or `FALSE`, not `NULL`."),
    list(list(overwrite = TRUE, append = TRUE), "`overwrite` and `append` cannot both be `TRUE`."),
    list(list(method = "fast"), "`method` must be \"bulk\" or \"rows\", not a string."),
    list(list(method = c("rows", "bulk")),
         "`method` must be \"bulk\" or \"rows\", not a character vector of length 2.")
  )
  for (case in cases) {
    args <- modifyList(list(path = path), case[[1]], keep.null = TRUE)
    error <- expect_error(do.call(expand, args), class = "error")
    expect_s3_class(error, c("quorvane_argument_error", "quorvane_error"))
    expect_equal(conditionMessage(error), case[[2]], info = case[[2]])
    # The caller reads the function that they called, not an inner one.
    expect_equal(conditionCall(error)[[1]], quote(expand_table), info = case[[2]])
  }
  expect_length(dir(dir), 0)
})

test_that("factors stand for their labels in every name and in the path", {
  path <- source_db()
  expect_identical(expand(factor(path), source_table = factor("src"), begin_col = factor("b"),
                          copy_cols = factor("x"), copy_types = factor("TEXT"),
                          exp_cols = factor("amt")), 3L)
  expect_equal(out_rows(path)$x, rep("x", 3))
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
    expect_error(expand_native(path, copy_types = type),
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

test_that("the entry point's verbose accepts NA and integers; only the first element counts", {
  path <- source_db()
  expect_silent(expand_native(path, verbose = 0L))
  expect_silent(.Call("expand_table", c(path, "src", "out", "b", "e", "pos"), "x", "TEXT",
                      "amt", integer(0), PACKAGE = "quorvane"))
  for (verbose in list(1L, NA_integer_, c(1L, 0L), 7L)) {
    expect_output(expand_native(path, verbose = verbose), "[expand_table] Finished.", fixed = TRUE)
  }
  expect_silent(expand_native(path, verbose = c(0L, 1L)))
  expect_output(expand(path, verbose = TRUE), "[expand_table] Finished: 3 rows written", fixed = TRUE)
  expect_silent(expand(path, verbose = FALSE))
})

test_that("the R function's routine checks the entry point's arguments first, then its own", {
  path <- source_db()
  params <- c(path, "src", "out", "b", "e", "pos")
  call_with <- function(params, progress = FALSE, method = "rows", append = FALSE,
                        quiet = FALSE) {
    .Call("expand_table_with", params, "x", "TEXT", "amt", 0L, progress, method, append, quiet,
          list(),
          PACKAGE = "quorvane")
  }
  cases <- list(
    list(list(params = 1:6, progress = NA), "pParams must be character!"),
    list(list(params = params, progress = NA), "pProgress must be TRUE or FALSE!"),
    list(list(params = params, progress = c(TRUE, FALSE)), "pProgress must be TRUE or FALSE!"),
    list(list(params = params, method = "fast"), "pMethod must be \"rows\" or \"bulk\"!"),
    list(list(params = params, method = NA_character_), "pMethod must be \"rows\" or \"bulk\"!"),
    list(list(params = params, append = NA), "pAppend must be TRUE or FALSE!"),
    list(list(params = params, append = "no"), "pAppend must be TRUE or FALSE!"),
    list(list(params = params, quiet = c(TRUE, TRUE)), "pQuiet must be TRUE or FALSE!")
  )
  for (case in cases) {
    expect_error(do.call(call_with, case[[1]]), case[[2]], fixed = TRUE)
  }
  expect_identical(call_with(params), 3L)
})
