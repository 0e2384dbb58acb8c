# A source with rows of which none expands would leave the output without rows
# (and an old one replaced by an empty table): the R function refuses it and
# says why in counts, before anything changes. An empty source is no such case.

test_that("a source whose rows all fail to expand is a source error, and the old output stays", {
  cases <- list(
    swapped = list(rows = c("(1, 5, 3, 'x', 1)", "(2, 9, 1, 'y', 1)"), error = paste(
      "the source has 2 rows and none of them expands (2 with a last position before the",
      "first); nothing was changed.")),
    all_null = list(rows = c("(1, NULL, 3, 'x', 1)", "(2, 4, NULL, 'y', 1)",
                             "(3, NULL, NULL, 'z', 1)"), error = paste(
      "the source has 3 rows and none of them expands (3 with a NULL range bound); nothing",
      "was changed.")),
    both = list(rows = c("(1, NULL, 3, 'x', 1)", "(2, 4, 2, 'y', 1)"), error = paste(
      "the source has 2 rows and none of them expands (1 with a NULL range bound, 1 with a",
      "last position before the first); nothing was changed.")))
  ways <- c("rows", "bulk writer", "bulk one statement")
  for (name in names(cases)) for (way in ways) for (append in c(FALSE, TRUE)) {
    info <- paste(name, way, append)
    path <- source_db("(1, 1, 9, 'old', 9)")
    expand(path)
    run_sql(path, c("DELETE FROM src", paste("INSERT INTO src VALUES",
                                             paste(cases[[name]]$rows, collapse = ", "))))
    before <- file_state(path)
    error <- expect_error(expand_with(path, way, append = append, quiet = TRUE,
                                      options = list(checked_values = TRUE)),
                          class = "quorvane_source_error", info = info)
    expect_equal(conditionMessage(error), cases[[name]]$error, info = info)
    expect_equal(file_state(path), before, info = info)
    expect_equal(nrow(out_rows(path)), 9, info = info)
    expect_equal(integrity(path), "ok", info = info)
  }
  # The R function's own call, with its class and words.
  path <- source_db(cases$swapped$rows)
  for (method in c("rows", "bulk")) {
    expect_error(expand(path, method = method), cases$swapped$error, fixed = TRUE,
                 class = "quorvane_source_error")
    expect_false("out" %in% table_names(path))
  }
})

test_that("an empty source still gives an empty table, replacing the old one", {
  for (way in c("rows", "bulk writer", "bulk one statement")) {
    path <- source_db("(1, 1, 9, 'old', 9)")
    expand(path)
    run_sql(path, "DELETE FROM src")
    expect_identical(expand_with(path, way, options = list(checked_values = TRUE)), 0L)
    expect_equal(nrow(out_rows(path)), 0, info = way)
    expect_equal(integrity(path), "ok", info = way)
  }
})
