# What the rows method's text read of the source changes, what the run says of
# it, and where it reads the typed value instead: REALs of more than 15
# digits, infinities, TEXT with a NUL, REAL bounds from 1e15 on.

# src(id, b, e, r REAL, t TEXT, amt REAL) with these rows, written through
# parameters, so that every double arrives exactly.
values_db <- function(rows, env = parent.frame()) {
  path <- local_db("CREATE TABLE src (id INTEGER, b, e, r REAL, t TEXT, amt REAL)", env = env)
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  on.exit(DBI::dbDisconnect(con))
  DBI::dbExecute(con, "INSERT INTO src VALUES (?, ?, ?, ?, ?, ?)", params = unname(as.list(rows)))
  # TEXT with a NUL character cannot come from R.
  DBI::dbExecute(con, "UPDATE src SET t = 'a' || char(0) || 'b' WHERE t = 'nul'")
  path
}

# Every source and output value with its storage class, exactly.
exact_values <- function(path, table, columns) {
  fields <- paste0("typeof(", columns, ") AS ", columns, "_type, quote(", columns, ") AS ",
                   columns, collapse = ", ")
  read_sql(path, sprintf("SELECT %s FROM %s ORDER BY id", fields, table))
}

test_that("the rows method counts and names what its text read changes; no finite value becomes Inf", {
  big <- .Machine$double.xmax
  rows <- data.frame(id = 1:4, b = 1L, e = c(2L, 1L, 1L, 1L),
                     r = c(Inf, -Inf, big, 2.5), t = c("nul", "plain", "x", "y"),
                     amt = c(0.1 + 0.2, big, 2 / 3, 0.5))
  # A SQLite whose text of a REAL has 17 digits rounds none of them.
  rounds <- real_text_digits() == 15
  changed <- paste0(
    "[expand_table] 2 values of copy column 'r' are infinite and were stored as the text 'Inf' ",
    "or '-Inf'; 1 values of copy column 't' hold a NUL character and were stored cut at it",
    if (rounds) paste("; 2 values of expansion column 'amt' have more than 15 significant",
                      "digits and were read rounded to 15"),
    ". Or use method = \"bulk\", which copies them exactly.")
  text_read <- data.frame(
    rid = c(1L, 1L, 2L, 3L, 4L),
    r_type = c("text", "text", "text", "real", "real"),
    # The largest double as itself (the source's own quote of it).
    r = c("'Inf'", "'Inf'", "'-Inf'", "source", "2.5"),
    t = c("'a'", "'a'", "'plain'", "'x'", "'y'"),
    # 0.3 over 2 positions; the largest double read as itself, not as Inf.
    # (Short texts: R under valgrind reads long exponents inexactly.)
    amt = if (rounds) c(0.15, 0.15, big, 0.666666666666667, 0.5) else c(0.15000000000000002,
                                                                         0.15000000000000002,
                                                                         big, 2 / 3, 0.5))
  calls <- list(
    rows = function(path) expand_with(path, "rows", copy_cols = c("r", "t"),
                                      copy_types = c("REAL", "TEXT")),
    call = function(path) expand_native(path, copy_cols = c("r", "t"),
                                        copy_types = c("REAL", "TEXT")),
    bulk = function(path) expand_with(path, "bulk", copy_cols = c("r", "t"),
                                      copy_types = c("REAL", "TEXT")))
  for (name in names(calls)) {
    path <- values_db(rows)
    source <- exact_values(path, "src", c("r", "t", "amt"))
    outcome <- run_outcome(calls[[name]](path))
    expect_identical(outcome$value, 5L, label = name)
    out <- read_sql(path, "SELECT rid, typeof(r) AS r_type, quote(r) AS r, quote(t) AS t, amt FROM out ORDER BY id")
    if (name == "bulk") {
      expect_equal(outcome$warnings, character())
      # Exact: each source row's values, the amount divided by its positions.
      expect_equal(out$r, source$r[out$rid])
      expect_equal(out$t, source$t[out$rid])
      expect_identical(out$amt, rows$amt[out$rid] / (rows$e - rows$b + 1)[out$rid])
    } else {
      text_read$r[4] <- source$r[3]
      expect_equal(outcome$warnings, changed, label = name)
      expect_equal(out[c("rid", "r_type", "r", "t")], text_read[c("rid", "r_type", "r", "t")],
                   label = name)
      expect_identical(out$amt, text_read$amt, label = name)
    }
    expect_true(all(is.finite(out$amt)))
    expect_equal(exact_values(path, "src", c("r", "t", "amt")), source)
    expect_equal(integrity(path), "ok")
  }
  survey <- quorvane:::source_survey(values_db(rows), "src", "b", "e", c("r", "t"), "amt")
  expect_equal(survey[c("rounded_values", "infinite_values", "nul_values", "rounded_expansion_values")],
               list(rounded_values = c(r = 0, t = 0), infinite_values = c(r = 2, t = 0),
                    nul_values = c(r = 0, t = 1), rounded_expansion_values = c(amt = 2 * rounds)))
})

test_that("an expansion value that its text rounds alone points to bulk, which reads it exactly", {
  skip_if_reals_keep_their_digits()
  path <- values_db(data.frame(id = 1L, b = 1L, e = 1L, r = 1, t = "a", amt = 0.1 + 0.2))
  expect_warning(
    expand_native(path, copy_cols = "t", copy_types = "TEXT"),
    paste0("[expand_table] 1 values of expansion column 'amt' have more than 15 significant ",
           "digits and were read rounded to 15. Or use method = \"bulk\", which reads them ",
           "exactly."), fixed = TRUE)
  expect_identical(read_sql(path, "SELECT amt FROM out")$amt, 0.3)
})

test_that("inverted ranges are counted and whole REAL bounds from 1e15 on are read as their number", {
  path <- local_db(c(
    "CREATE TABLE src (id INTEGER, b, e, x TEXT, amt REAL)",
    paste("INSERT INTO src VALUES (1, 5, 4, 'inverted', 1), (2, 1e15, 1000000000000002.0, 'big', 3),",
          "(3, 3.0, 4.0, 'whole', 2), (4, 9, -9, 'inverted', 1),",
          "(5, -4611686018427387904.0, -4611686018427387904.0, 'far', 1)")))
  digest <- source_digest(path)
  skipped <- "[expand_table] 2 source rows have a last position before their first and were skipped."
  calls <- list(rows = function() expand_with(path, "rows"), bulk = function() expand_with(path, "bulk"),
                call = function() expand_native(path), r = function() expand(path))
  for (name in names(calls)) {
    outcome <- run_outcome(calls[[name]]())
    expect_identical(outcome$value, 6L, label = name)
    expect_equal(outcome$warnings, skipped, label = name)
    out <- read_sql(path, "SELECT rid, quote(pos) AS pos, x, amt FROM out ORDER BY id")
    expect_equal(out, data.frame(
      rid = c(2L, 2L, 2L, 3L, 3L, 5L),
      pos = c("1000000000000000", "1000000000000001", "1000000000000002", "3", "4",
              "-4611686018427387904"),
      x = c("big", "big", "big", "whole", "whole", "far"),
      amt = c(1, 1, 1, 1, 1, 1)), label = name)
    expect_equal(source_digest(path), digest)
    expect_equal(integrity(path), "ok")
  }
  survey <- quorvane:::source_survey(path, "src", "b", "e", "x")
  expect_equal(survey[c("positions", "inverted_range_rows", "fractional_bound_rows")],
               list(positions = 6, inverted_range_rows = 2, fractional_bound_rows = 0))
})
