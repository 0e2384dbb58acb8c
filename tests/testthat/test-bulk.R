# The bulk method writes up to 64 positions with one statement, and holds
# ranges of up to 4 positions for a batch of 64 rows across source rows.

# One-position source rows with these ids, their id as the position.
single_positions <- function(ids, x = sprintf("'v%d'", ids)) {
  sprintf("(%d, %d, %d, %s, %d)", ids, ids, ids, x, ids)
}

test_that("bulk gives the same table, count, log lines and warning as rows on every source", {
  sources <- list(
    lengths = list(
      rows = c("(1, 5, 4, 'empty', 1)", "(2, 7, 7, 'one', 3)", "(3, 1, 63, 'k-1', 63)",
               "(4, 1, 64, 'k', 6.4)", "(5, -1, 63, 'k+1', 1)", "(6, -3, 10000, 'long', 1e5)",
               "(7, 9223372036854775806, 9223372036854775807, 'top', 2)", "(8, 1, 129, '2k+1', 3)")
    ),
    nulls = list(
      rows = c("(NULL, 1, 2, NULL, NULL)", "(2, NULL, 3, 'b', 1)", "(3, 1, NULL, 'c', 1)",
               "(4, 1, 70, 'd', NULL)", sprintf("(%d, NULL, NULL, 'n', 1)", 5:16), "(17, 2, 3, 'e', 4)")
    ),
    affinities = affinity_case(
      "(4, 'z', 0, '007', '007', '007', '007', '007', 'none')",
      "(5, 1, 70, ' 7', ' 7', ' 7', ' 7', ' 7', '1e2')",
      "(8, 1, 2, 9223372036854775807, 9223372036854775807, 9223372036854775807, 9223372036854775807, '9223372036854775807', 9223372036854775807)",
      "(9, 1, 65, 1234567890.12345, 1234567890.12345, 1234567890.12345, 1234567890.12345, '-0.0', 1234567890.12345)",
      "(10, 1, 2, NULL, NULL, NULL, NULL, NULL, NULL)",
      "(11, 1, 2, -0.0, '-12', '1.50', '  3 ', '', x'41')"),
    # Repeated values fail at the first position of a range, new ones after it:
    # failed steps within and at the start of a chunk, and ids with gaps.
    unique = list(
      types = "TEXT UNIQUE",
      rows = c("(1, 1, 3, 'a', 3)", "(2, 1, 2, 'b', 2)", "(3, 1, 70, 'a', 1)", "(4, 1, 1, 'c', 1)",
               "(5, 1, 100, 'd', 1)", "(6, 1, 64, 'e', 1)", "(7, 1, 1, 'f', 1)")
    ),
    not_null = list(
      types = "TEXT NOT NULL",
      rows = c("(1, 1, 3, NULL, 3)", "(2, 1, 66, 'b', 2)", "(3, 1, 2, NULL, 1)", "(4, 1, 1, 'c', 1)")
    ),
    # Full batches, one that a long range cuts short, batches of short ranges
    # that do not fill 64 rows exactly, and a partial batch at the end.
    batches = list(
      rows = c(single_positions(1:99), "(100, 1, 70, 'long', 7)", "(101, 1, 4, 'four', 4)",
               "(102, 2, 4, 'three', 3)", single_positions(103:230),
               sprintf("(%d, 1, 3, 'r%d', 3)", 231:260, 231:260), single_positions(261:265))
    ),
    # Repeated values fail inside a batch and at the first row of the next
    # one; a unique value fails after the first position of a short range.
    batch_unique = list(
      types = "TEXT UNIQUE",
      rows = c(single_positions(1:200, sprintf("'v%d'", 1:200 %% 50)),
               "(201, 1, 3, 'w', 3)", single_positions(202:210), "(211, 5, 8, 'z', 1)")
    ),
    # NULL bounds and empty ranges between batched rows whose failures are
    # logged: the lines come in the order of the source rows.
    batch_nulls = list(
      types = "TEXT UNIQUE",
      rows = sapply(1:40, function(i) {
        if (i %% 3 == 0) return(sprintf("(%d, NULL, %d, 'n', 1)", i, i))
        if (i %% 5 == 0) return(sprintf("(%d, 5, 4, 'e', 1)", i))
        single_positions(i, sprintf("'v%d'", i %% 7))
      })
    ),
    # A query that fails after some rows: both methods roll back what they
    # wrote and keep the old output table.
    query_fails = list(
      rows = single_positions(1:100),
      source = "failing",
      sql = c(paste("CREATE VIEW failing AS SELECT id, b, e, x, CASE WHEN id = 90",
                    "THEN abs(-9223372036854775807 - 1) ELSE amt END AS amt FROM src"),
              "CREATE TABLE out (id, rid, pos, x, amt)", "INSERT INTO out VALUES (1, 1, 1, 'old', 1)")
    )
  )
  for (name in names(sources)) {
    case <- source_case(sources[[name]])
    runs <- both_methods(case$path, c(case$columns, "amt"), copy_cols = case$columns,
                         copy_types = case$types, source_table = case$source_table)
    expect_identical(runs$bulk, runs$rows, label = name)
    expect_gt(nrow(runs$rows$out), 0)
  }
})

test_that("bulk is exact where the text read is not: 17-digit REALs, BLOBs, untyped columns", {
  path <- local_db(c(
    "CREATE TABLE src (id, b, e, r, u, blob, amt)",
    "INSERT INTO src VALUES (1, 1, 3, 0.1 + 0.2, 1, x'00ff0041', 1.0 / 3)",
    "INSERT INTO src VALUES (2, 1, 1, 1e300 / 7, 0.30000000000000004, x'', 0.1 + 0.2)",
    "INSERT INTO src VALUES (3, 1, 2, -2.0 / 3, x'0000', zeroblob(3), 123456789.123456789)",
    "INSERT INTO src VALUES (4, 1, 1, 5e-324, 'text', x'41', -1e-310)"
  ))
  expect_identical(expand_with(path, "bulk", copy_cols = c("r", "u", "blob"),
                               copy_types = c("REAL", "", "BLOB"), exp_cols = "amt"), 7L)
  exact <- read_sql(path, paste(
    "SELECT count(*) AS n, sum(out.r IS src.r) AS r, sum(typeof(out.u) = typeof(src.u)) AS u_type,",
    "sum(quote(out.u) = quote(src.u)) AS u, sum(quote(out.blob) = quote(src.blob)) AS blob",
    "FROM out JOIN src ON src.id = out.rid"))
  expect_equal(exact, data.frame(n = 7L, r = 7L, u_type = 7L, u = 7L, blob = 7L))
  # Divided exactly: the double of the source over the number of positions.
  src <- read_sql(path, "SELECT id, b, e, amt FROM src")
  out <- read_sql(path, "SELECT rid, amt FROM out ORDER BY id")
  expected <- rep(src$amt / (src$e - src$b + 1), src$e - src$b + 1)
  expect_identical(out$amt, expected)
})

test_that("bulk prints its insert once, in its one-row form, and the number of multi-row forms", {
  # The writer prepares the one-row form, chunks of 4 (for 3 positions), 64
  # and 8 (for the 6 after 64).
  path <- source_db(c("(1, 1, 3, 'x', 3)", "(2, 4, 6, 'y', 3)", "(3, 1, 1, 'z', 1)",
                      "(4, 1, 70, 'w', 70)"))
  runs <- lapply(c("rows", "bulk writer"), function(method) {
    copy <- withr::local_tempfile(fileext = ".sqlite")
    file.copy(path, copy)
    # The last line's seconds differ from run to run.
    output <- utils::capture.output(expand_with(copy, method, verbose = 1L))
    sub(" in [0-9.]+ s\\.$", " in _ s.", output)
  })
  bulk_lines <- c(
    "[expand_table] SQL: 'INSERT OR FAIL INTO \"out\" (id, rid, \"pos\", \"x\", \"amt\") VALUES (?1, ?2, ?3, ?4, ?5);'",
    "[expand_table] SQL: 'SELECT id, \"b\", \"e\", \"x\", \"amt\" FROM \"src\";'",
    "[expand_table] Multi-row insert statements prepared: 3.",
    # 70 positions: 64 and 6, or with 20 terms per compound SELECT at most three of 20 and 10.
    sprintf("[expand_table] Statements: 4, runs: %d, prepared again by SQLite: 0.",
            if (low_compound_limit()) 7 else 5)
  )
  rows_insert <- "[expand_table] SQL: 'INSERT INTO \"out\" (id, rid, \"pos\", \"x\", \"amt\") VALUES (?, ?, ?, ?, ?);'"
  # The one-row statement takes the place of the rows method's; the counts
  # follow the source query, once the rows are written.
  expected <- runs[[1]]
  at <- match(rows_insert, expected)
  expect_equal(expected[at + 1], bulk_lines[2])
  expected[at] <- bulk_lines[1]
  expect_equal(runs[[2]], append(expected, bulk_lines[3:4], at + 1))
})

test_that("a mix of every range length prepares nine insert statements, not one per length, and prints one", {
  # A hundred single positions (batches), then lengths 1 to 130, odd ones
  # first: chunks of every remainder and ranges of more than one chunk.
  lengths <- c(rep(1, 100), seq(1, 130, by = 2), seq(2, 130, by = 2))
  path <- source_db(sprintf("(%d, 1, %d, 'v%d', %d)", seq_along(lengths), lengths,
                            seq_along(lengths), lengths))
  runs <- both_methods(path, c("x", "amt"), verbose = 1L,
                       methods = c(rows = "rows", bulk = "bulk writer"))
  expect_identical(runs$bulk$out, runs$rows$out)
  # One row and a full chunk of 64 as VALUES; chunks of 2, 4, 8, 16, 32 and
  # 64 rows and a batch of 64 rows across source rows as compound SELECTs
  # with a LIMIT. The one-row form is printed, the other eight counted. With
  # 20 terms per compound SELECT at most, chunks and batches have 20 rows:
  # the chunk for up to 32 rows has 20, and none is needed for 64.
  output <- runs$bulk$outcome$output
  expect_equal(grep("SQL: 'INSERT OR FAIL", output, value = TRUE), paste0(
    "[expand_table] SQL: 'INSERT OR FAIL INTO \"out\" (id, rid, \"pos\", \"x\", \"amt\") ",
    "VALUES (?1, ?2, ?3, ?4, ?5);'"))
  expect_equal(grep("Multi-row", output, value = TRUE), sprintf(
    "[expand_table] Multi-row insert statements prepared: %d.", if (low_compound_limit()) 7 else 8))
  # The chunks' LIMIT changes from step to step; the plan stays as prepared.
  expect_match(grep("^\\[expand_table\\] Statements:", output, value = TRUE),
               "prepared again by SQLite: 0.", fixed = TRUE)
})

test_that("a length that many source rows share gets a statement of its own from the 256th row on", {
  # 300 ranges of 25 positions and of 7, then 300 of 5 with a failing value
  # among them: the exact statements fail and go on like the others.
  rows <- c(sprintf("(%d, 1, 25, 'a%d', 25)", 1:300, 1:300),
            sprintf("(%d, 3, 9, 'b%d', 7)", 301:600, 301:600),
            sprintf("(%d, 1, 5, '%s', 5)", 601:900, ifelse(601:900 == 880, "a7", paste0("c", 601:900))))
  path <- source_db(rows)
  runs <- both_methods(path, c("x", "amt"), verbose = 1L, copy_types = "TEXT UNIQUE",
                       methods = c(rows = "rows", bulk = "bulk writer"))
  expect_identical(runs$bulk$out, runs$rows$out)
  expect_identical(runs$bulk$outcome$warnings, runs$rows$outcome$warnings)
  # Chunks of 32 and 8 rows with a LIMIT first, then one statement each for
  # 25, 7 and 5 rows. With 20 terms per compound SELECT at most: a full chunk
  # of 20 and a chunk of 8 with a LIMIT, then one each for the 5 left of 25
  # and for 7.
  expect_equal(grep("Multi-row", runs$bulk$outcome$output, value = TRUE), sprintf(
    "[expand_table] Multi-row insert statements prepared: %d.", if (low_compound_limit()) 4 else 5))
})

test_that("an interrupt stops a bulk run and rolls it back, as it does a rows run", {
  skip_under_valgrind()
  # Ranges of 10 positions, and single positions written in batches; by the
  # writer, and inside SQLite by one statement.
  shapes <- list(c(rows = 2e6, positions = 10), c(rows = 4e6, positions = 1))
  for (method in c("bulk writer", "bulk one statement")) for (shape in shapes) {
    path <- long_source_db(shape[["rows"]], shape[["positions"]])
    run_sql(path, c("CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
    digest <- source_digest(path)
    start_size <- file.size(path)
    child <- start_child(function(path, method) {
      library(quorvane)
      stopped <- "not interrupted"
      output <- utils::capture.output(tryCatch(
        .Call("expand_table_with", c(path, "src", "out", "b", "e", "pos"), "x", "TEXT", "amt", 0L,
              FALSE, method, FALSE, FALSE, list(), PACKAGE = "quorvane"),
        interrupt = function(condition) stopped <<- "interrupted"
      ))
      list(stopped = stopped, output = output)
    }, path, method)
    wait_until(file.size(path) > start_size + 10e6 || child_ended(child), 60, "rows in the file")
    tools::pskill(child$pid, tools::SIGINT)
    result <- wait_child(child)
    expect_equal(result$status, 0L)
    expect_equal(result$value$stopped, "interrupted", label = method)
    expect_equal(result$value$output, c("[sqlite_con] exec_callback ERROR: query aborted",
                                        "SELECT id, \"b\", \"e\", \"x\", \"amt\" FROM \"src\";"))
    expect_equal(integrity(path), "ok")
    expect_equal(source_digest(path), digest)
    expect_equal(read_sql(path, "SELECT * FROM out"), data.frame(kept = "earlier output"))
  }
})
