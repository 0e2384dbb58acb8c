# Copy types that carry column constraints: the declared type, and so the
# affinity, is only the text before the first constraint.

test_that("a copy type with constraints stores what a column of that type stores in SQLite", {
  types <- c("NOT NULL", "UNIQUE", "COLLATE NOCASE", "DEFAULT 0", "BLOB REFERENCES point",
             "INT NOT NULL", "TEXT UNIQUE", "REAL CONSTRAINT named NOT NULL")
  for (type in types) {
    path <- local_db(c(
      "CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, x, amt REAL)",
      "INSERT INTO src VALUES (1, 1, 1, '5', 1), (2, 2, 2, 7, 1), (3, 3, 3, '8.5', 1)",
      sprintf("CREATE TABLE as_text (x %s)", type),
      "INSERT INTO as_text SELECT CAST(x AS TEXT) FROM src ORDER BY id",
      sprintf("CREATE TABLE as_value (x %s)", type),
      "INSERT INTO as_value SELECT x FROM src ORDER BY id"
    ))
    stored <- function(table) {
      read_sql(path, sprintf("SELECT typeof(x) AS type, quote(x) AS x FROM %s ORDER BY rowid",
                             table))
    }
    # The rows method reads every copy value as text, the bulk method as it is.
    expected <- list(rows = stored("as_text"), bulk = stored("as_value"))
    digest <- source_digest(path)
    for (method in names(expected)) {
      copy <- withr::local_tempfile(fileext = ".sqlite")
      file.copy(path, copy)
      expect_identical(expand_with(copy, method, copy_types = type), 3L)
      expect_equal(read_sql(copy, "SELECT typeof(x) AS type, quote(x) AS x FROM out ORDER BY id"),
                   expected[[method]], info = paste(type, method))
      expect_equal(integrity(copy), "ok")
      expect_equal(source_digest(copy), digest)
    }
  }
})

test_that("an ON CONFLICT clause in a copy type is refused before anything changes", {
  message <- function(type) {
    paste0("[expand_table] copy type '", type, "' has an ON CONFLICT clause, with which SQLite ",
           "would replace, skip or roll back rows itself instead of reporting their failed ",
           "inserts, and the two methods would do it differently; declare the constraint ",
           "without it.")
  }
  calls <- list(
    function(path, type) expand(path, copy_types = type),
    function(path, type) expand_native(path, copy_types = type),
    function(path, type) expand_with(path, "bulk", copy_types = type)
  )
  for (type in c("TEXT UNIQUE ON CONFLICT REPLACE", "TEXT UNIQUE ON CONFLICT IGNORE",
                 "INT NOT NULL on conflict rollback")) {
    for (call in calls) {
      path <- source_db(c("(1, 1, 3, 'a', 3)", "(2, 1, 2, 'a', 2)"))
      run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
      digest <- source_digest(path)
      expect_error(call(path, type), message(type), fixed = TRUE)
      expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"))
      expect_equal(source_digest(path), digest)
      expect_equal(integrity(path), "ok")
      expect_false(file.exists(journal(path)))
    }
  }
})
