# What reaches the disk: SQLite makes the file durable only through fsync or
# fdatasync, which strace sees in a child R.

# The sync calls that a child made on path or its journal, as strace -y wrote them.
syncs_of <- function(trace, path) {
  lines <- readLines(trace, warn = FALSE)
  lines[grepl("^[0-9]+ +f(data)?sync\\(", lines) & grepl(basename(path), lines, fixed = TRUE)]
}

test_that("the R function's run syncs the file, the .Call entry point's does not", {
  skip_under_valgrind()
  skip_if(!nzchar(Sys.which("strace")), "strace is not installed")
  skip_if(system2("strace", c("-o", "/dev/null", "true"), stdout = FALSE, stderr = FALSE) != 0,
          "strace cannot trace processes here")
  runs <- list(
    fn = function(path) quorvane::expand_table(path, "src", "out", "b", "e", "pos", "x", "TEXT",
                                               "amt", progress = FALSE, overwrite = TRUE),
    call = function(path) {
      loadNamespace("quorvane")
      .Call("expand_table", c(path, "src", "out", "b", "e", "pos"), "x", "TEXT", "amt", 0L,
            PACKAGE = "quorvane")
    }
  )
  for (run in names(runs)) {
    # Large enough that the transaction fills more than a cache of pages, and
    # a rerun, whose new rows reuse the pages of the old ones.
    path <- long_source_db(1e5, 5)
    expect_equal(expand(path), 5e5)
    trace <- withr::local_tempfile()
    child <- start_child(runs[[run]], path,
                         prefix = c("strace", "-f", "-y", "-e", "trace=fsync,fdatasync", "-o",
                                    shQuote(trace)))
    result <- wait_child(child)
    expect_equal(result$value, 5e5, info = run)
    syncs <- syncs_of(trace, path)
    if (run == "fn") {
      # The journal before the file is written, and the file at the commit.
      expect_gte(length(syncs), 2)
      expect_true(any(grepl(paste0(basename(path), "-journal"), syncs, fixed = TRUE)))
    } else {
      expect_equal(syncs, character(), info = run)
    }
    expect_equal(out_state(path, 5e5), "complete", info = run)
    expect_equal(integrity(path), "ok", info = run)
  }
})
