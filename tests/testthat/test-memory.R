test_that("a huge range and a source of millions of rows expand in constant memory", {
  skip_under_valgrind()
  skip_if_not(file.exists("/proc/self/clear_refs"), "needs Linux's peak memory counter")
  one_huge_range <- local_db(c("CREATE TABLE src (id, b, e, x, amt)",
                               "INSERT INTO src VALUES (1, 1, 5000000, 'x', 5000000)"))
  many_rows <- long_source_db(2e6, 1)
  # Each in a fresh R of its own, which measures the growth of its peak
  # resident memory over the call alone.
  measure <- function(path) {
    memory_kb <- function(field) {
      status <- readLines("/proc/self/status")
      as.numeric(gsub("[^0-9]", "", grep(paste0("^", field, ":"), status, value = TRUE)))
    }
    library(quorvane)
    # Sets the peak to the present size.
    writeLines("5", "/proc/self/clear_refs")
    before <- memory_kb("VmRSS")
    count <- expand_table(path, "src", "out", "b", "e", "pos", "x", "TEXT", "amt")
    list(count = count, growth_mb = (memory_kb("VmHWM") - before) / 1024)
  }
  children <- list(start_child(measure, one_huge_range), start_child(measure, many_rows))
  results <- lapply(children, function(child) {
    ended <- wait_child(child)
    expect_equal(ended$status, 0L, info = ended$err)
    ended$value
  })
  expect_equal(results[[1]]$count, 5e6)
  expect_equal(results[[2]]$count, 2e6)
  for (result in results) expect_lt(result$growth_mb, 50)
  expect_equal(out_state(one_huge_range, 5e6), "complete")
  expect_equal(out_state(many_rows, 2e6), "complete")
})
