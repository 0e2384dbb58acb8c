# Checks of expand_table()'s arguments, each raising one R error (an
# argument_error(), R/conditions.R) that names the argument as the caller
# wrote it. Factors stand for their labels, as they do wherever a data frame's
# column is taken for text.

# What a wrong value is, for the "not ..." end of a message.
describe <- function(x) {
  if (is.null(x)) return("`NULL`")
  if (is.data.frame(x)) return("a data frame")
  if (is.function(x)) return("a function")
  if (is.object(x) && !is.atomic(x)) return(paste0("an object of class ", class(x)[[1]]))
  if (!is.atomic(x)) return(if (is.list(x)) "a list" else paste0("an object of type ", typeof(x)))
  kind <- switch(typeof(x), integer = , double = "numeric", typeof(x))
  if (length(x) == 0) return(paste0("an empty ", kind, " vector"))
  if (length(x) > 1) return(sprintf("a %s vector of length %d", kind, length(x)))
  if (is.na(x)) return("`NA`")
  switch(typeof(x),
         logical = if (x) "`TRUE`" else "`FALSE`",
         integer = , double = "a number",
         character = if (nzchar(x)) "a string" else "an empty string",
         paste0("a ", kind, " value"))
}

as_text <- function(x) if (is.factor(x)) as.character(x) else x

is_single_name <- function(x) is.character(x) && length(x) == 1 && !is.na(x) && nzchar(x)

single_name <- function(x, arg, call) {
  x <- as_text(x)
  if (!is_single_name(x)) {
    argument_error(sprintf("`%s` must be a single non-empty string, not %s.", arg, describe(x)),
                   call)
  }
  check_utf8(x, arg, call)
  x
}

# Names reach SQLite as UTF-8: bytes that are no characters (say "b\xff" in a
# UTF-8 session) would name nothing, or a table that no one could name again.
check_utf8 <- function(x, arg, call) {
  # enc2utf8() would write such bytes as "<ff>": their own text is asked.
  encoding <- Encoding(x)
  as_utf8 <- encoding == "UTF-8" | (encoding == "unknown" & l10n_info()[["UTF-8"]])
  bad <- which(encoding == "bytes" | (as_utf8 & !validUTF8(x)))
  if (length(bad) == 0) return(invisible())
  element <- if (length(x) > 1) sprintf(" (element %d)", bad[[1]]) else ""
  argument_error(sprintf(paste("`%s`%s has bytes that are no characters of the session's",
                               "encoding, nor of the encoding that the string is marked with."),
                         arg, element), call)
}

# A file path (~ expanded; SQLite's "file:" URIs are resolved to their file by
# the native look at it), or the file of an RSQLite connection.
database_path <- function(x, call) {
  if (inherits(x, "SQLiteConnection")) return(connection_file(x, call))
  x <- as_text(x)
  if (!is_single_name(x)) {
    argument_error(paste0("`db_path` must be a file path (a single string) or an RSQLite ",
                          "connection to a file, not ", describe(x), "."), call)
  }
  path.expand(x)
}

in_memory_connection <- function(call) {
  argument_error(paste("`db_path` is a connection to an in-memory or temporary RSQLite",
                       "database; expand_table() works on database files: connect to a",
                       "file path instead."), call)
}

# The absolute path of the connection's file as SQLite reports it, so that a
# relative name given before a setwd() still names that file. A closed
# connection, or one with a result still to fetch, keeps the name it was given:
# RSQLite would close that result to answer the query, and warns before it
# does, so leaving at the warning keeps the result (and the run then refuses
# the file as in use).
connection_file <- function(con, call) {
  path <- con@dbname
  if (path %in% c("", ":memory:") || grepl("^file:(:memory:|.*[?&]mode=memory)", path)) {
    in_memory_connection(call)
  }
  if (!DBI::dbIsValid(con)) return(path)
  files <- tryCatch(DBI::dbGetQuery(con, "PRAGMA database_list"), warning = function(w) NULL)
  if (is.null(files)) return(path)
  file <- files$file[files$name == "main"]
  if (!nzchar(file)) in_memory_connection(call)
  file
}

# Names of source columns: a character vector (empty, or NULL, for none), no
# name NA or empty.
name_vector <- function(x, arg, call) {
  x <- as_text(x)
  if (is.null(x)) return(character())
  if (!is.character(x)) {
    argument_error(sprintf("`%s` must be a character vector of column names, not %s.", arg,
                           describe(x)), call)
  }
  bad <- which(is.na(x) | !nzchar(x))
  if (length(bad) > 0) {
    argument_error(sprintf("`%s` must not contain `NA` or empty names; element %d is %s.", arg,
                           bad[[1]], describe(x[[bad[[1]]]])), call)
  }
  check_utf8(x, arg, call)
  unname(x)
}

# Declared types given by the caller: one per copy column; "" declares none.
type_vector <- function(x, copy_cols, call) {
  x <- as_text(x)
  if (!is.character(x)) {
    argument_error(paste0("`copy_types` must be a character vector of SQL type names or ",
                          "`NULL`, not ", describe(x), "."), call)
  }
  if (length(x) != length(copy_cols)) {
    argument_error(sprintf(paste("`copy_types` must have one type per column of `copy_cols`",
                                 "(%d), not %d; or be `NULL` to take the source's declared",
                                 "types."), length(copy_cols), length(x)), call)
  }
  if (anyNA(x)) {
    argument_error(sprintf(paste("`copy_types` must not contain `NA`; element %d is `NA`",
                                 "(\"\" declares no type)."), which(is.na(x))[[1]]), call)
  }
  check_utf8(x, "copy_types", call)
  unname(x)
}

flag <- function(x, arg, call) {
  if (!(is.logical(x) && length(x) == 1 && !is.na(x))) {
    argument_error(sprintf("`%s` must be `TRUE` or `FALSE`, not %s.", arg, describe(x)), call)
  }
  x
}

# A wait in seconds: one number, zero or more; Inf waits without end.
seconds <- function(x, arg, call) {
  if (!(is.numeric(x) && !is.object(x) && length(x) == 1 && !is.na(x) && x >= 0)) {
    argument_error(sprintf("`%s` must be a number of seconds, zero or more, not %s.", arg,
                           describe(x)), call)
  }
  as.double(x)
}

# One of choices; the whole vector of choices (the default) stands for the first.
choice <- function(x, choices, arg, call) {
  if (identical(x, choices)) return(choices[[1]])
  x <- as_text(x)
  if (!(is_single_name(x) && x %in% choices)) {
    argument_error(sprintf("`%s` must be %s, not %s.", arg,
                           paste0("\"", choices, "\"", collapse = " or "), describe(x)), call)
  }
  x
}

# The output table's columns, in its order, each with the argument that names
# it (ids: its running id, its copy of the source's id and its position): two
# of them with one name (SQLite folds ASCII case) would make the CREATE TABLE
# fail once the file is open.
check_output_names <- function(ids, copy_cols, exp_cols, call, days_col = NULL) {
  names <- c(ids, days_col, copy_cols, exp_cols)
  args <- c("out_id_col", "rid_col", "pos_col", rep("days_col", length(days_col)),
            rep("copy_cols", length(copy_cols)), rep("exp_cols", length(exp_cols)))
  folded <- fold_case(names)
  twice <- which(duplicated(folded))
  if (length(twice) == 0) return(invisible())
  second <- twice[[1]]
  first <- match(folded[[second]], folded)
  held <- c(out_id_col = "its running id", rid_col = "the values of `id_col`")
  clash <- if (args[[first]] %in% names(held)) {
    sprintf("`%s` names the column '%s', which the output table has for %s", args[[second]],
            names[[second]], held[[args[[first]]]])
  } else if (args[[first]] == args[[second]]) {
    sprintf("`%s` names the column '%s' twice", args[[second]], names[[second]])
  } else {
    sprintf("`%s` and `%s` both name the column '%s'", args[[first]], args[[second]],
            names[[second]])
  }
  argument_error(paste0(clash, "; each output column needs a name of its own."), call)
}
