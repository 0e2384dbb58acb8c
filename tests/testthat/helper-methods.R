# Runs both methods through the routine of the R function, so that these tests
# do not depend on the R function's own arguments; options are the settings
# of the R function's run (none: the entry point's reading).
expand_with <- function(path, method, copy_cols = "x", copy_types = "TEXT", exp_cols = "amt",
                        verbose = 0L, source_table = "src", append = FALSE, quiet = FALSE,
                        options = list(), progress = FALSE) {
  .Call("expand_table_with", c(path, source_table, "out", "b", "e", "pos"), copy_cols, copy_types,
        exp_cols, verbose, progress, method, append, quiet, options, PACKAGE = "quorvane")
}

# What a run shows its user: the value or the error, the warnings and the
# console lines.
run_outcome <- function(expr) {
  warnings <- character()
  output <- utils::capture.output(value <- tryCatch(
    withCallingHandlers(expr, warning = function(w) {
      warnings <<- c(warnings, conditionMessage(w))
      invokeRestart("muffleWarning")
    }),
    error = function(e) paste("error:", conditionMessage(e))
  ))
  list(value = value, warnings = warnings, output = output)
}

# Every output column with its storage class and its exact value: quote()
# gives REALs with 17 digits (as their bits), BLOBs in hex.
out_exact <- function(path, columns) {
  fields <- unlist(lapply(c("id", "rid", "pos", columns), function(name) {
    quoted <- paste0('"', name, '"')
    c(paste0("typeof(", quoted, ")"), paste0("quote(", quoted, ")"))
  }))
  read_sql(path, paste("SELECT", paste(fields, collapse = ", "), "FROM out ORDER BY id"))
}

# Runs each method on its own copy of path: their outcomes and tables. The
# bulk method's two ways of writing are the methods "bulk writer" and "bulk
# one statement" (where one statement is exact).
both_methods <- function(path, columns, ..., methods = c(rows = "rows", bulk = "bulk"),
                         env = parent.frame()) {
  lapply(methods, function(method) {
    copy <- withr::local_tempfile(fileext = ".sqlite", .local_envir = env)
    file.copy(path, copy)
    outcome <- run_outcome(expand_with(copy, method, ...))
    tables <- if ("out" %in% table_names(copy)) out_exact(copy, columns)
    list(outcome = outcome, out = tables)
  })
}

# The database of one case of a table of sources: a table src (id, b, e, the
# case's copy columns (default x, TEXT), amt) with the case's rows, then its
# further SQL. The arguments of a run over it come back with the path.
source_case <- function(case, env = parent.frame()) {
  columns <- if (is.null(case$columns)) "x" else case$columns
  path <- local_db(c(
    sprintf("CREATE TABLE src (id, b, e, %s, amt)", paste(columns, collapse = ", ")),
    paste("INSERT INTO src VALUES", paste(case$rows, collapse = ", ")),
    case$sql
  ), env = env)
  list(path = path, columns = columns, types = if (is.null(case$types)) "TEXT" else case$types,
       source_table = if (is.null(case$source)) "src" else case$source)
}

# A case for source_case: values of every storage class into copy columns of
# every affinity, with bounds, ids and amounts that are not integers; then
# the further rows given.
affinity_case <- function(...) {
  list(columns = c("ct", "ci", "cr", "cn", "cb"),
       types = c("TEXT", "INTEGER", "REAL", "NUMERIC", "BLOB"),
       rows = c("(1, 1, 3, 12, 12, 12, 12, 'a', 7)",
                "(2, 3.9, '5.2', 1.5, 1.5, 1.5, 1.5, 'b', 0.1)",
                "(3, ' +8', 'abc', 2.0, 2.0, 2.0, 2.0, 'c', '12abc')",
                "('12', 1, 2, 'abc', 'abc', 'abc', 'abc', 'abc', -0.25)",
                "(3.7, 1, 1, 1e20, 1e20, 1e20, 1e20, '1e20', 1e20)",
                ...))
}
