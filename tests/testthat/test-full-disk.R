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
                  bulk = function(path) expand_with(path, "bulk"))
  # One long range, and short ranges that the bulk method writes in batches
  # across source rows.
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
