test_that("R killed mid-run leaves a sound file: source whole, old output table untouched", {
  skip_under_valgrind()
  positions <- 3e6
  template <- long_source_db(1e6, 3)
  run_sql(template, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  digest <- source_digest(template)
  start_size <- file.size(template)
  # When the kill comes: the drop of the old output table and the new rows
  # belong to one transaction, which the next opening rolls back.
  cases <- list(
    list(when = "as soon as R has started", ready = function(path) TRUE),
    list(when = "as the first rows reach the file",
         ready = function(path) file.size(path) > start_size + 1e6),
    list(when = "with tens of megabytes written",
         ready = function(path) file.size(path) > start_size + 30e6)
  )
  for (case in cases) {
    path <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(template, path)
    child <- start_child(function(path) {
      quorvane::expand_table(path, "src", "out", "b", "e", "pos", "x", "TEXT", "amt",
                             overwrite = TRUE)
    }, path)
    wait_until(case$ready(path) || child_ended(child), 60, case$when)
    tools::pskill(child$pid, tools::SIGKILL)
    expect_equal(wait_child(child)$status, 128 + 9, info = case$when)

    # Opening the file again rolls back what the killed run left uncommitted.
    expect_equal(integrity(path), "ok", info = case$when)
    expect_false(file.exists(journal(path)), info = case$when)
    expect_equal(source_digest(path), digest, info = case$when)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"),
                 info = case$when)
  }
  # The file works as before: the next run completes.
  expect_equal(expand(path), positions)
  expect_equal(out_state(path, positions), "complete")
})

test_that("the next call after a killed run rolls its journal back itself and works", {
  skip_under_valgrind()
  path <- long_source_db(1e6, 3)
  run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  digest <- source_digest(path)
  start_size <- file.size(path)
  child <- start_child(function(path) {
    quorvane::expand_table(path, "src", "out", "b", "e", "pos", "x", "TEXT", "amt",
                           overwrite = TRUE)
  }, path)
  wait_until(file.size(path) > start_size + 30e6 || child_ended(child), 60, "rows in the file")
  tools::pskill(child$pid, tools::SIGKILL)
  expect_equal(wait_child(child)$status, 128 + 9)
  # A hot journal: nothing has opened the file since the kill.
  expect_true(file.exists(journal(path)))

  # The first look at the file recovers it, even when the call then stops at a name.
  expect_error(expand(path, source_table = "nosuch"),
               paste0("source table 'nosuch' not found in '", path, "' (tables: out, src)"),
               fixed = TRUE)
  expect_false(file.exists(journal(path)))
  expect_equal(integrity(path), "ok")
  expect_equal(source_digest(path), digest)
  expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"))

  expect_equal(expand(path), 3e6)
  expect_equal(out_state(path, 3e6), "complete")
})
