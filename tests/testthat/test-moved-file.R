# A file that another process renames or deletes while a run writes to it: the
# run asks SQLite before it commits and rolls back, so that no rows go into a
# file that nobody finds under its name, nor a WAL log into the file put in
# its place.

test_that("a database file moved or deleted during a run rolls back with an error that says so", {
  skip_under_valgrind()
  template <- long_source_db(1e6, 3)
  run_sql(template, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  digest <- source_digest(template)
  entries <- list(
    call = function(path) {
      loadNamespace("quorvane")
      tryCatch(.Call("expand_table", c(path, "src", "out", "b", "e", "pos"), "x", "TEXT", "amt",
                     0L, PACKAGE = "quorvane"), error = function(e) conditionMessage(e))
    },
    r_function = function(path) {
      tryCatch(quorvane::expand_table(path, "src", "out", "b", "e", "pos", "x", "TEXT", "amt",
                                      method = "rows", overwrite = TRUE),
               quorvane_error = function(e) conditionMessage(e))
    })
  # The old output as a reader of the file sees it.
  intact <- function(path, info) {
    expect_equal(integrity(path), "ok", info = info)
    expect_equal(source_digest(path), digest, info = info)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"),
                 info = info)
  }
  for (mode in c("delete", "wal")) for (fault in c("rename", "unlink")) {
    for (entry in names(entries)) {
      info <- paste(mode, fault, entry)
      dir <- withr::local_tempdir()
      path <- file.path(dir, "runs.sqlite")
      file.copy(template, path)
      run_sql(path, sprintf("PRAGMA journal_mode = %s", mode))
      start_size <- file.size(path)
      child <- start_child(entries[[entry]], path)
      written <- function() sum(file.size(c(path, paste0(path, "-wal"))), na.rm = TRUE)
      wait_until(written() > start_size + 1e6 || child_ended(child), 60, "rows in the file")
      expect_false(child_ended(child), info = info)
      moved <- file.path(dir, "moved.sqlite")
      if (fault == "rename") {
        file.rename(path, moved)
        # Another file under the old name, which the run's WAL log must not join.
        file.copy(template, path)
        run_sql(path, sprintf("PRAGMA journal_mode = %s", mode))
        in_place <- tools::md5sum(path)
      } else {
        unlink(path)
      }
      ended <- wait_child(child)
      expect_equal(ended$value,
                   paste0("[expand_table] The database file '", path,
                          "' was moved or deleted during the run; nothing was changed."),
                   info = info)
      expect_false(file.exists(journal(path)), info = info)
      if (fault == "rename") {
        intact(moved, info)
        intact(path, info)
        expect_equal(tools::md5sum(path), in_place, ignore_attr = TRUE, info = info)
      } else {
        expect_false(file.exists(path), info = info)
      }
    }
  }
})
