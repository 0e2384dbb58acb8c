# The output table's running id and its copy of the source's ids under names
# of the caller's choice, so that a source column called id can be copied.

# A survival-style source: id is the subject, key identifies the row.
subject_db <- function(env = parent.frame()) {
  local_db(c("CREATE TABLE src (key INTEGER, id TEXT, b INTEGER, e INTEGER, amt REAL)",
             "INSERT INTO src VALUES (10, 'A', 1, 2, 4), (11, 'A', 5, 5, 1), (12, 'B', 2, 3, 6)"),
           env = env)
}

# The settings that expand_table() passes for key as id_col and the names given.
named_options <- function(out_id_col = "row", rid_col = "source_key") {
  list(id_col = "key", id_type = "INTEGER", out_id_col = out_id_col, rid_col = rid_col,
       checked_values = TRUE)
}

test_that("every way writes and appends under the chosen id names, and copies a column called id", {
  expected <- data.frame(row = 1:5, source_key = c(10L, 10L, 11L, 12L, 12L),
                         pos = c(1L, 2L, 5L, 2L, 3L), id = c("A", "A", "A", "B", "B"),
                         amt = c(2, 2, 1, 3, 3))
  appended <- rbind(expected, transform(expected, row = 6:10))
  for (method in c("rows", "bulk writer", "bulk one statement")) {
    path <- subject_db()
    run <- function(append = FALSE, options = named_options()) {
      run_outcome(expand_with(path, method, copy_cols = "id", copy_types = "TEXT",
                              append = append, options = options))
    }
    expect_identical(run()$value, 5L, info = method)
    expect_equal(read_sql(path, "SELECT * FROM out ORDER BY row"), expected, info = method)
    # Appending looks for the same names, and numbers after the largest running id.
    expect_identical(run(append = TRUE)$value, 5L, info = method)
    expect_equal(read_sql(path, "SELECT * FROM out ORDER BY row"), appended, info = method)
    refused <- run(append = TRUE, options = named_options(out_id_col = "id2"))
    expect_match(refused$value, paste0("error: out_table 'out' has other columns than this call ",
                                       "writes: (row INTEGER PRIMARY KEY, source_key INTEGER, ",
                                       "pos INTEGER, id TEXT, amt REAL) instead of (id2 INTEGER ",
                                       "PRIMARY KEY, source_key INTEGER,"), fixed = TRUE,
                 info = method)
    expect_equal(read_sql(path, "SELECT * FROM out ORDER BY row"), appended, info = method)
    expect_equal(integrity(path), "ok", info = method)
  }
})

test_that("names that need quotes are quoted in every statement", {
  for (method in c("rows", "bulk writer", "bulk one statement")) {
    path <- subject_db()
    options <- named_options(out_id_col = "row \"n\"", rid_col = "select")
    expect_identical(expand_with(path, method, copy_cols = "id", copy_types = "TEXT",
                                 options = options), 5L, info = method)
    expect_equal(names(out_rows(path, "out")[0, ]), c("row \"n\"", "select", "pos", "id", "amt"),
                 info = method)
    expect_equal(read_sql(path, "SELECT max(\"row \"\"n\"\"\") AS m FROM out")$m, 5L, info = method)
  }
})

test_that("expand_table() takes the names, and checks them against the other output columns", {
  for (method in c("rows", "bulk")) {
    path <- subject_db()
    expect_identical(expand_table(path, "src", "out", "b", "e", "pos", copy_cols = "id",
                                  exp_cols = "amt", method = method, id_col = "key",
                                  out_id_col = "row", rid_col = "source_key"), 5L)
    expect_equal(read_sql(path, "SELECT row, source_key, id FROM out ORDER BY row"),
                 data.frame(row = 1:5, source_key = c(10L, 10L, 11L, 12L, 12L),
                            id = c("A", "A", "A", "B", "B")), info = method)
  }
  path <- subject_db()
  clash <- function(...) {
    error <- expect_error(expand_table(path, "src", "out", "b", "e", "pos", copy_cols = "id",
                                       exp_cols = "amt", id_col = "key", ...),
                          class = "quorvane_argument_error")
    conditionMessage(error)
  }
  own <- "; each output column needs a name of its own."
  expect_equal(clash(), paste0("`copy_cols` names the column 'id', which the output table has ",
                               "for its running id", own))
  expect_equal(clash(out_id_col = "n", rid_col = "ID"),
               paste0("`copy_cols` names the column 'id', which the output table has for the ",
                      "values of `id_col`", own))
  expect_equal(clash(out_id_col = "pos", rid_col = "k"),
               paste0("`pos_col` names the column 'pos', which the output table has for its ",
                      "running id", own))
  expect_equal(clash(out_id_col = "k", rid_col = "K"),
               paste0("`rid_col` names the column 'K', which the output table has for its ",
                      "running id", own))
  expect_equal(table_names(path), "src")
})
