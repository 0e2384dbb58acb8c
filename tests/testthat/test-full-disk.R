# A really full disk: a small tmpfs, mounted where this machine allows it.

# A folder on a tmpfs of size_mb megabytes, unmounted when the test ends; the
# test is skipped where mounting is refused (not root, or no tmpfs).
local_small_disk <- function(size_mb, env = parent.frame()) {
  skip_on_os(c("windows", "mac", "solaris"))
  skip_under_valgrind()
  dir <- withr::local_tempdir(.local_envir = env)
  status <- suppressWarnings(system2("mount", c("-t", "tmpfs", "-o", paste0("size=", size_mb, "m"),
                                                "tmpfs", shQuote(dir)), stdout = FALSE,
                                     stderr = FALSE))
  if (!identical(status, 0L)) skip("mounting a small tmpfs is refused on this machine")
  withr::defer(system2("umount", shQuote(dir)), envir = env)
  dir
}

test_that("a full disk ends the run with SQLite's reason, bounded output and the old table kept", {
  dir <- local_small_disk(30)
  methods <- list(rows = function(path) expand(path),
                  bulk = function(path) expand_with(path, "bulk"),
                  writer = function(path) expand_with(path, "bulk writer"),
                  one_statement = function(path) expand_with(path, "bulk one statement"))
  # One long range, and short ranges that the bulk method writes in batches
  # across source rows or inside SQLite; each also by the bulk method's other
  # way of writing.
  sources <- c(long = "INSERT INTO src VALUES (1, 1, 5000000, 'x', 5e6)",
               short = paste("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n",
                             "WHERE i < 400000) INSERT INTO src SELECT i, 1, 4, 'x' || i, 4 FROM n"))
  for (run in names(sources)) for (method in names(methods)) {
    path <- file.path(dir, paste0(method, ".sqlite"))
    run_sql(path, c("CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, x TEXT, amt REAL)",
                    sources[[run]],
                    "CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
    source_rows <- read_sql(path, "SELECT count(*) AS n FROM src")$n
    output <- capture.output(
      expect_error(methods[[method]](path),
                   "[expand_table] Insert error: database or disk is full; nothing was changed.",
                   fixed = TRUE)
    )
    # The failed insert and the query that it stopped.
    expect_lte(length(output), 3)
    expect_lt(sum(nchar(output)), 1000)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"))
    expect_equal(read_sql(path, "SELECT count(*) AS n FROM src")$n, source_rows,
                 label = paste(method, run))
    expect_equal(integrity(path), "ok")
    expect_false(file.exists(journal(path)))
    unlink(path)
  }
})

test_that("a full disk met while the source is read is the insert error, and nothing changes", {
  dir <- local_small_disk(1)
  # At row 2000 the expansion value sorts a table too large for SQLite's
  # memory, in temporary files on the full disk; the pass over the source
  # does not read that column.
  path <- local_db(c(
    "CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, x TEXT, amt REAL)",
    paste("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)",
          "INSERT INTO src SELECT i, 1, 2, 'x' || i || hex(randomblob(20)), 2 FROM n"),
    paste("CREATE VIEW sorting AS SELECT id, b, e, x, CASE WHEN id < 2000 THEN amt",
          "ELSE (SELECT count(*) FROM (SELECT x FROM src ORDER BY x DESC LIMIT 150000)) END",
          "AS amt FROM src"),
    "CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"
  ))
  digest <- source_digest(path)
  for (method in c("rows", "bulk")) {
    child <- start_child(function(path, method) {
      loadNamespace("quorvane")
      tryCatch(.Call("expand_table_with", c(path, "sorting", "out", "b", "e", "pos"), "x", "TEXT",
                     "amt", 0L, FALSE, method, FALSE, FALSE, list(), PACKAGE = "quorvane"),
               error = function(e) conditionMessage(e))
    }, path, method, prefix = paste0("SQLITE_TMPDIR=", shQuote(dir)))
    result <- wait_child(child)
    expect_equal(result$value,
                 "[expand_table] Insert error: database or disk is full; nothing was changed.",
                 info = method)
    expect_match(result$out, "[sqlite_con] exec_callback ERROR: database or disk is full",
                 fixed = TRUE, info = method)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"))
    expect_equal(source_digest(path), digest)
    expect_equal(integrity(path), "ok")
    expect_false(file.exists(journal(path)))
  }
})
