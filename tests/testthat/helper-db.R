# A database file of the test's own, made from a few SQL statements and removed
# when the test ends.
local_db <- function(sql = character(), env = parent.frame()) {
  path <- withr::local_tempfile(fileext = ".sqlite", .local_envir = env)
  run_sql(path, sql)
  path
}

run_sql <- function(path, sql) {
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  on.exit(DBI::dbDisconnect(con))
  for (statement in sql) DBI::dbExecute(con, statement)
  invisible(path)
}

read_sql <- function(path, sql) {
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  on.exit(DBI::dbDisconnect(con))
  DBI::dbGetQuery(con, sql)
}

# What the file holds, table by table, for "nothing changed".
file_state <- function(path) {
  schema <- read_sql(path, "SELECT type, name, sql FROM sqlite_master ORDER BY name")
  tables <- schema[schema$type == "table", ]
  list(schema = schema, rows = lapply(setNames(tables$name, tables$name), function(name) {
    read_sql(path, sprintf('SELECT * FROM "%s"', name))
  }))
}

table_names <- function(path) {
  read_sql(path, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")$name
}

# The source table most tests use: src(id, b, e, x, amt).
source_db <- function(rows = "(1, 3, 5, 'x', 30)", env = parent.frame()) {
  local_db(c(
    "CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, x TEXT, amt REAL)",
    paste("INSERT INTO src VALUES", paste(rows, collapse = ", "))
  ), env = env)
}

# expand_table with the column names of source_db. Most tests run it again
# into the same output table, which it then replaces; the further arguments
# (method, append, ...) go to expand_table as they are.
expand <- function(path, source_table = "src", out_table = "out", begin_col = "b",
                   end_col = "e", pos_col = "pos", copy_cols = "x", copy_types = "TEXT",
                   exp_cols = "amt", verbose = FALSE, overwrite = TRUE, ...) {
  expand_table(path, source_table, out_table, begin_col, end_col, pos_col, copy_cols,
               copy_types, exp_cols, verbose, overwrite = overwrite, ...)
}

# The same call straight to the native entry point, past the R function's checks
# of the names against the file: for what the run itself does with bad names.
expand_native <- function(path, source_table = "src", out_table = "out", begin_col = "b",
                          end_col = "e", pos_col = "pos", copy_cols = "x", copy_types = "TEXT",
                          exp_cols = "amt", verbose = FALSE) {
  .Call("expand_table", c(path, source_table, out_table, begin_col, end_col, pos_col), copy_cols,
        copy_types, exp_cols, as.integer(verbose), PACKAGE = "quorvane")
}

# The R function's warning when it is quiet: the sentence of the entry
# point's warning, then the first three reports that the log would show.
with_reports <- function(sentence, reports) {
  paste0(sentence, "\nFirst reports:", paste0("\n  ", reports, collapse = ""))
}

out_rows <- function(path, table = "out") {
  read_sql(path, paste0('SELECT * FROM "', table, '" ORDER BY id'))
}

# The R function's error for a file that cannot be opened: SQLite's reason,
# no line end.
cannot_open <- function(path) {
  paste0("[expand_table] Could not open SQLite database '", path,
         "' (unable to open database file).")
}
