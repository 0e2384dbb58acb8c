# The pass over the source before the run: what it counts, what it refuses and
# what the run's warning says of it.

# survival's heart with a one-position range per row and an amount to divide;
# its age column holds doubles of 17 significant digits.
heart_db <- function(env = parent.frame()) {
  path <- local_db(env = env)
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  on.exit(DBI::dbDisconnect(con))
  heart <- survival::heart
  heart$b <- seq_len(nrow(heart))
  heart$amt <- 1
  DBI::dbWriteTable(con, "heart", heart)
  path
}

test_that("REAL copy values that lose digits in their text are counted in the warning", {
  skip_if_reals_keep_their_digits()
  path <- heart_db()
  age <- survival::heart$age
  rounded <- sum(as.numeric(sprintf("%.15g", age)) != age)
  expect_gt(rounded, 0)
  expect_warning(
    count <- expand_table(path, "heart", "out", "b", "b", "pos", c("age", "surgery"),
                          c("REAL", "REAL"), "amt", method = "rows"),
    paste0("[expand_table] ", rounded, " values of copy column 'age' have more than 15 ",
           "significant digits and were stored rounded to 15. Or use method = \"bulk\", which ",
           "copies them exactly."), fixed = TRUE)
  expect_identical(count, nrow(survival::heart))
  # The text's reading stays what it was: 15 digits.
  stored <- read_sql(path, "SELECT age FROM out ORDER BY id")$age
  expect_equal(stored, as.numeric(sprintf("%.15g", age)))
  survey <- quorvane:::source_survey(path, "heart", "b", "b", c("age", "surgery"))
  expect_equal(survey$rounded_values, c(age = rounded, surgery = 0))
  expect_equal(survey$positions, nrow(survival::heart))
})

test_that("a BLOB copy value stops the run before anything changes", {
  path <- local_db(c("CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, x BLOB, amt REAL)",
                     "INSERT INTO src VALUES (1, 1, 2, 'text', 2), (2, 1, 2, x'00ff10', 2)",
                     "CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
  digest <- source_digest(path)
  expect_error(expand(path, copy_types = "BLOB", method = "rows"), paste0(
    "copy column 'x' holds BLOB values, which the expansion cannot copy; select hex(x) in a ",
    "view to copy them as text. Or use method = \"bulk\", which copies them exactly."),
    fixed = TRUE)
  expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"))
  expect_equal(source_digest(path), digest)
  expect_false(file.exists(journal(path)))
  expect_equal(quorvane:::source_survey(path, "src", "b", "e", c("x", "amt"))$blob_values,
               c(x = 1, amt = 0))
})

test_that("the entry point reads range bounds that are not whole numbers by their leading digits", {
  cases <- data.frame(
    bounds = c("'2024-01-05', '2024-01-09'", "3.5, 5", "1, 'abc'", "5.0, 7", "'3', 4",
               "2, 2.0"),
    positions = c(1, 3, 0, 3, 2, 1),
    first_text = c("2024-01-05", "3.5", "abc", NA, NA, NA),
    # 'abc' is read as 0, before the first position.
    inverted = c(FALSE, FALSE, TRUE, FALSE, FALSE, FALSE),
    stringsAsFactors = FALSE
  )
  for (i in seq_len(nrow(cases))) {
    case <- cases[i, ]
    path <- local_db(c("CREATE TABLE src (id INTEGER, b, e, x TEXT, amt REAL)",
                       "INSERT INTO src VALUES (7, 1, 2, 'a', 2)",
                       sprintf("INSERT INTO src VALUES (8, %s, 'b', 6)", case$bounds)))
    survey <- quorvane:::source_survey(path, "src", "b", "e", "x")
    expect_equal(survey$positions, 2 + case$positions, info = case$bounds)
    expect_equal(survey$first_fractional_text, case$first_text, info = case$bounds)
    if (is.na(case$first_text)) {
      expect_silent(count <- expand_native(path))
    } else {
      expect_warning(count <- expand_native(path), paste0(
        "[expand_table] ",
        if (case$inverted) "1 source rows have a last position before their first and were skipped; ",
        "1 source rows have range bounds that are not whole numbers (first: ",
        "source row 8, '", case$first_text, "'); they were read by their leading digits."),
        fixed = TRUE)
    }
    # The run writes exactly the positions that the survey counted.
    expect_equal(count, survey$positions, info = case$bounds)
  }
})

test_that("the survey counts rows with a NULL bound, and their positions as none", {
  path <- source_db(c("(1, 3, 5, 'x', 30)", "(2, NULL, 5, 'y', 1)", "(3, 4, NULL, 'z', 1)",
                      "(4, 9, 8, 'w', 1)"))
  expect_equal(quorvane:::source_survey(path, "src", "b", "e", "x")[1:3],
               list(positions = 3, source_rows = 4, null_bound_rows = 2))
  lines <- sprintf("[expand_table.expand_callback] NULL range bound in source row %d; row skipped.",
                   2:3)
  output <- capture.output(expect_warning(
    expect_identical(expand(path), 3L),
    with_reports(paste("[expand_table] 2 source rows with a NULL range bound were skipped; 1 source",
                       "rows have a last position before their first and were skipped."), lines),
    fixed = TRUE))
  expect_length(output, 0)
})

test_that("a progress bar shows positions done of the total and changes nothing else", {
  skip_under_valgrind()
  template <- long_source_db(40000, 25)
  results <- lapply(c(FALSE, TRUE), function(progress) {
    path <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(template, path)
    child <- start_child(function(path, progress) {
      library(quorvane)
      # Wide enough for the rate of the faster method.
      options(cli.progress_show_after = 0, cli.dynamic = FALSE, cli.width = 120)
      expand_table(path, "src", "out", "b", "e", "pos", "x", "TEXT", "amt", progress = progress)
    }, path, progress)
    result <- wait_child(child)
    result$out_table <- out_rows(path)
    result
  })
  expect_equal(results[[1]]$value, 1000000L)
  expect_equal(results[[2]]$value, 1000000L)
  expect_equal(results[[2]]$out_table, results[[1]]$out_table)
  expect_equal(results[[1]]$err, "")
  expect_match(results[[2]]$err, "[0-9,]+/1,000,000 positions \\| [0-9,]+/s \\| ETA")
})

test_that("the first odd row in the warning is the first in the expansion's order", {
  # The index covers every column but the amount: a read of the other columns
  # alone goes through it, in the order of b.
  path <- local_db(c("CREATE TABLE src (id INTEGER, b, e, x TEXT, amt REAL)",
                     "INSERT INTO src VALUES (1, 9.5, 10, 'a', 1), (2, 1.5, 2, 'b', 1)",
                     "CREATE INDEX covering ON src (b, e, x, id)"))
  plan <- read_sql(path, "EXPLAIN QUERY PLAN SELECT id, b, e, x FROM src")$detail
  expect_match(plan, "COVERING INDEX covering", fixed = TRUE)
  digest <- source_digest(path)
  calls <- list(rows = function() expand_with(path, "rows"),
                bulk = function() expand_with(path, "bulk"), call = function() expand_native(path))
  for (name in names(calls)) {
    expect_warning(expect_identical(calls[[name]](), 4L), paste0(
      "[expand_table] 2 source rows have range bounds that are not whole numbers (first: ",
      "source row 1, '9.5'); they were read by their leading digits."), fixed = TRUE)
    expect_equal(read_sql(path, "SELECT rid FROM out ORDER BY id")$rid, c(1L, 1L, 2L, 2L))
    expect_equal(source_digest(path), digest)
    expect_equal(integrity(path), "ok")
  }
  expect_equal(quorvane:::source_survey(path, "src", "b", "e", "x", "amt")$first_fractional_id,
               "1")
})
