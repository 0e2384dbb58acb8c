# Copy and expansion columns: none of either, values that are no numbers, and
# the types that a source declares.

test_that("copy and expansion columns may each be empty, with both methods", {
  heart <- heart_days()
  path <- written_db(list(heart = heart))
  cases <- list(list(copy = character(), exp = "event"), list(copy = "transplant", exp = NULL),
                list(copy = NULL, exp = character()))
  for (case in cases) {
    for (method in c("rows", "bulk")) {
      count <- expand_table(path, "heart", "out", "start", "stop", "day", copy_cols = case$copy,
                            exp_cols = case$exp, method = method, overwrite = TRUE)
      expected <- r_expansion(heart, "id", "start", "stop", "day", as.character(case$copy),
                              as.character(case$exp))
      out <- read_out(path)
      expect_equal(count, nrow(expected))
      expect_equal(out, expected, ignore_attr = TRUE, info = method)
      expect_equal(names(out), c("id", "rid", "day", case$copy, case$exp))
    }
  }
})

test_that("an expansion value that SQLite would not read as a number stops the run", {
  cases <- data.frame(
    value = c("'12.5'", "' 7 '", "'1e2'", "'-3'", "NULL", "'abc'", "'0x10'", "'1,000'", "''",
              "x'01'", "'12abc'"),
    divided = c(6.25, 3.5, 50, -1.5, NA, NA, NA, NA, NA, NA, NA),
    shown = c(NA, NA, NA, NA, NA, "'abc'", "'0x10'", "'1,000'", "''", "x'01'", "'12abc'"),
    stringsAsFactors = FALSE
  )
  for (method in c("rows", "bulk")) {
    for (i in seq_len(nrow(cases))) {
      case <- cases[i, ]
      path <- local_db(c("CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, x TEXT, amt TEXT)",
                         sprintf("INSERT INTO src VALUES (1, 1, 2, 'a', '4'), (2, 3, 4, 'b', %s)",
                                 case$value),
                         "CREATE TABLE out (kept)", "INSERT INTO out VALUES ('earlier output')"))
      if (is.na(case$shown)) {
        expect_equal(expand(path, method = method, overwrite = TRUE), 4, info = case$value)
        out <- read_out(path)
        expect_identical(out$amt, c(2, 2, case$divided, case$divided), info = case$value)
      } else {
        output <- utils::capture.output(expect_error(expand(path, method = method, overwrite = TRUE), paste0(
          "the value ", case$shown, " of expansion column 'amt' in the source row with id 2 ",
          "is not a number; ",
          "nothing was changed."), fixed = TRUE))
        # The error says it all: no log line of a stopped query.
        expect_equal(output, character(), info = case$value)
        expect_equal(read_out_kept(path), data.frame(kept = "earlier output"))
      }
    }
  }
})

test_that("every type that the source declares is written, folded or by its affinity", {
  # SQLite keeps a quoted type name without its quotes.
  types <- c(dp = "DOUBLE  PRECISION", nl = "VARCHAR\n(20)", u = "\"utf-8 text\"",
             dt = "\"DATE/TIME\"", f = "FLOAT(1e3)", w = "[weird type]", t = "INT\tEGER",
             n = "NUMERIC(10,\n 2)", none = "", s = "\"INT\"")
  written <- c(dp = "DOUBLE PRECISION", nl = "VARCHAR (20)", u = "TEXT", dt = "NUMERIC",
               f = "REAL", w = "weird type", t = "INT EGER", n = "NUMERIC(10, 2)", none = "",
               s = "INT")
  path <- local_db(c(
    sprintf("CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, %s, amt REAL)",
            paste(names(types), types, collapse = ", ")),
    sprintf("INSERT INTO src VALUES (1, 1, 2, %s, 1)",
            paste(rep("'12'", length(types)), collapse = ", ")),
    sprintf("INSERT INTO src VALUES (2, 1, 1, %s, 1)",
            paste(rep("'1.5'", length(types)), collapse = ", "))
  ))
  for (method in c("rows", "bulk")) {
    expect_equal(expand(path, copy_cols = names(types), copy_types = NULL, method = method, overwrite = TRUE), 3)
    expect_equal(out_types(path)[names(types)], written)
    # The output stores what the source column stores: same affinity.
    stored <- read_sql(path, paste(
      "SELECT", paste0("typeof(out.", names(types), ") = typeof(src.", names(types), ")",
                       collapse = " AND "),
      "AS same FROM out JOIN src ON src.id = out.rid"))
    expect_true(all(stored$same == 1), info = method)
  }
})
