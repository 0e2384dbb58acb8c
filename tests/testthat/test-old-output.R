# What replacing the old output table would break: virtual tables and their
# shadow tables are refused, what depends on it is named in the warning.

test_that("a virtual table or a shadow table of one is refused as out_table before anything changes", {
  # Made with RSQLite's SQLite, which has the modules; the package's may lack
  # them (the test command's builds with upstream's defaults have no FTS nor R*Tree).
  path <- source_db(c("(1, 1, 3, 'x', 30)", "(2, 4, 5, 'y', 2)"))
  run_sql(path, c("CREATE VIRTUAL TABLE notes USING fts5(body)",
                  "INSERT INTO notes VALUES ('quiet river'), ('loud river'), ('quiet hill')",
                  "CREATE VIRTUAL TABLE IF NOT EXISTS \"old docs\" USING FTS4 (body)",
                  "INSERT INTO \"old docs\" VALUES ('quiet lake')",
                  "CREATE VIRTUAL TABLE boxes USING rtree(id, x0, x1)",
                  "INSERT INTO boxes VALUES (1, 0, 5)",
                  # Named like a shadow table, but the module keeps nothing there.
                  "CREATE TABLE notes_backup (kept)", "INSERT INTO notes_backup VALUES (1)"))
  digest <- source_digest(path)
  searched <- function() {
    c(read_sql(path, "SELECT count(*) AS n FROM notes WHERE notes MATCH 'quiet'")$n,
      read_sql(path, "SELECT count(*) AS n FROM \"old docs\" WHERE body MATCH 'quiet'")$n,
      read_sql(path, "SELECT count(*) AS n FROM boxes WHERE x1 > 2")$n)
  }
  shadow <- function(out, owner) {
    paste0("[expand_table] out_table '", out, "' is a shadow table of the virtual table '",
           owner, "', which keeps its data there: replacing it would destroy that table; ",
           "nothing was changed.")
  }
  refusals <- c(
    notes = paste("[expand_table] out_table 'notes' is a virtual table: replacing it would",
                  "destroy what its module keeps; nothing was changed."),
    notes_data = shadow("notes_data", "notes"),
    NOTES_IDX = shadow("NOTES_IDX", "notes"),
    "old docs_segdir" = shadow("old docs_segdir", "old docs"),
    boxes_Node = shadow("boxes_Node", "boxes"))
  calls <- list(
    rows = function(out) expand(path, out_table = out),
    bulk = function(out) .Call("expand_table_with", c(path, "src", out, "b", "e", "pos"), "x",
                               "TEXT", "amt", 0L, FALSE, "bulk", FALSE, FALSE, list(),
                               PACKAGE = "quorvane"),
    call = function(out) expand_native(path, out_table = out))
  for (out in names(refusals)) for (call in names(calls)) {
    expect_error(calls[[call]](out), refusals[[out]], fixed = TRUE, info = paste(out, call))
    expect_equal(searched(), c(2L, 1L, 1L))
    expect_equal(source_digest(path), digest)
    expect_equal(integrity(path), "ok")
    expect_false(file.exists(journal(path)))
  }
  expect_identical(expand(path, out_table = "notes_backup"), 5L)
  expect_equal(nrow(out_rows(path, "notes_backup")), 5)
  expect_equal(searched(), c(2L, 1L, 1L))
  expect_equal(integrity(path), "ok")
})

test_that("indexes, triggers and foreign keys of the old output table are named in the warning", {
  path <- source_db(c("(1, 1, 3, 'x', 30)", "(2, 4, 5, 'y', 2)"))
  # A foreign key to a table that does not exist yet: nothing is replaced.
  run_sql(path, "CREATE TABLE early (out_id REFERENCES out)")
  expect_silent(expand(path))
  run_sql(path, c("DROP TABLE early", "DROP TABLE out"))
  run_sql(path, c(
    "CREATE TABLE out (id INTEGER PRIMARY KEY, label UNIQUE)",
    "INSERT INTO out VALUES (1, 'old')",
    "CREATE INDEX by_label ON out (label)",
    "CREATE TABLE log (entry)",
    "CREATE TRIGGER logged AFTER INSERT ON out BEGIN INSERT INTO log VALUES (new.id); END",
    "CREATE INDEX \"by id\" ON out (id, label)",
    "CREATE TABLE child (id INTEGER PRIMARY KEY, out_id REFERENCES out (id))",
    "INSERT INTO child VALUES (1, 1)",
    "CREATE TABLE other_child (out_id REFERENCES OUT)"))
  digest <- source_digest(path)
  warning <- paste(
    "[expand_table] the old output table's index 'by_label', trigger 'logged' and index 'by id'",
    "were dropped with it; foreign keys of tables 'child' and 'other_child' referred to the old",
    "output table and now refer to the new one.")
  calls <- list(rows = function(path) expand(path),
                bulk = function(path) expand_with(path, "bulk"),
                call = function(path) expand_native(path))
  for (call in names(calls)) {
    copy <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(path, copy)
    expect_warning(expect_identical(calls[[call]](copy), 5L), warning, fixed = TRUE, info = call)
    expect_equal(out_state(copy, 5), "complete", info = call)
    expect_equal(read_sql(copy, "SELECT name FROM sqlite_master WHERE tbl_name = 'out'")$name,
                 "out")
    expect_equal(read_sql(copy, "SELECT * FROM child"), data.frame(id = 1L, out_id = 1L))
    expect_equal(nrow(read_sql(copy, "SELECT * FROM log")), 0)
    expect_equal(source_digest(copy), digest)
    expect_equal(integrity(copy), "ok")
  }
  # A second run finds only the foreign keys left to name.
  expect_warning(expand(path))
  expect_warning(expand(path), paste(
    "[expand_table] foreign keys of tables 'child' and 'other_child' referred to the old output",
    "table and now refer to the new one."), fixed = TRUE)
})
