# The replace of an old output table: a drop inside SQLite that moves no
# position, seconds long for a large table.

# An old output table of rows rows in path, as a run would have made it.
add_old_output <- function(path, rows) {
  run_sql(path, c(
    "CREATE TABLE out (id INTEGER, rid INTEGER, pos INTEGER, x TEXT, amt REAL, PRIMARY KEY(id))",
    sprintf(paste("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d)",
                  "INSERT INTO out SELECT i, i, i, 'old', 1 FROM n"), as.integer(rows))))
}

old_output_digest <- function(path) {
  read_sql(path, "SELECT count(*) AS n, sum(id) AS ids, max(x) AS x FROM out")
}

test_that("with progress, the replace of the old table is on the screen as it starts", {
  skip_under_valgrind()
  status <- "Replacing the old table 'out'"
  for (method in c("rows", "bulk")) {
    for (old in c(TRUE, FALSE)) {
      info <- paste(method, if (old) "old table" else "new table")
      path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, 1, 1, 'y', 4)"))
      if (old) add_old_output(path, 1000)
      # cli's own delay before a bar shows is left as it is: a short run shows
      # no bar, but the replace is named at once.
      child <- start_child(function(path, method) {
        library(quorvane)
        expand_table(path, "src", "out", "b", "e", "pos", "x", "TEXT", "amt", method = method,
                     progress = TRUE, overwrite = TRUE)
      }, path, method)
      result <- wait_child(child)
      expect_identical(result$value, 4L, info = info)
      expect_identical(grepl(status, result$err, fixed = TRUE), old, info = info)
      expect_equal(out_rows(path)$pos, c(3L, 4L, 5L, 1L), info = info)
    }
  }
})

test_that("an interrupt while the old table is replaced rolls the run back", {
  skip_under_valgrind()
  # The expansion after the replace lasts seconds, so that the interrupt
  # meets the run wherever the replace has got to.
  template <- long_source_db(1e6, 5)
  add_old_output(template, 2e6)
  before <- old_output_digest(template)
  for (method in c("rows", "bulk")) {
    path <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(template, path)
    child <- start_child(function(path, method) {
      library(quorvane)
      tryCatch(expand_table(path, "src", "out", "b", "e", "pos", "x", "TEXT", "amt",
                            method = method, progress = TRUE, overwrite = TRUE),
               interrupt = function(condition) "interrupted")
    }, path, method)
    wait_until(grepl("Replacing the old table", child_text(child, "err"), fixed = TRUE) ||
                 child_ended(child), 60, "the replace")
    tools::pskill(child$pid, tools::SIGINT)
    result <- wait_child(child)
    expect_equal(result$status, 0L, info = method)
    expect_equal(result$value, "interrupted", info = method)
    expect_equal(old_output_digest(path), before, info = method)
    expect_equal(integrity(path), "ok", info = method)
    expect_false(file.exists(journal(path)), info = method)
  }
})
