# Expands a table of position ranges inside an SQLite database file; the help
# page is man/expand_table.Rd.
expand_table <- function(db_path, source_table, out_table, begin_col, end_col, pos_col,
                         copy_cols, copy_types, exp_cols, verbose = FALSE,
                         method = c("rows", "bulk")) {
  method <- match.arg(method)
  if (is.character(db_path)) db_path <- path.expand(db_path)
  params <- list(db_path, source_table, out_table, begin_col, end_col, pos_col)
  # Anything that is not character reaches the native checks unchanged, so that
  # they alone decide which message the caller sees.
  if (all(vapply(params, is.character, logical(1)))) {
    params <- as.character(unlist(lapply(params, enc2utf8), use.names = FALSE))
  }
  if (is.logical(verbose) || is.double(verbose)) verbose <- as.integer(verbose)
  .Call(C_expand_table_with, params, utf8(copy_cols), utf8(copy_types), utf8(exp_cols), verbose,
        FALSE, method)
}

# SQLite expects names and paths in UTF-8.
utf8 <- function(x) if (is.character(x)) enc2utf8(x) else x
