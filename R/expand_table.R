# Expands a table of position ranges inside an SQLite database file; the help
# page is man/expand_table.Rd. The arguments are checked here, in the caller's
# words, and the names against the file, before the native run changes anything.
expand_table <- function(db_path, source_table, out_table, begin_col, end_col, pos_col,
                         copy_cols = character(), copy_types = NULL, exp_cols = character(),
                         verbose = FALSE, progress = interactive(), method = c("bulk", "rows"),
                         overwrite = FALSE, append = FALSE, id_col = "id", out_id_col = "id",
                         rid_col = "rid", lock_wait = 5,
                         unit = c("day", "week", "month", "quarter", "year"),
                         closed = c("both", "left", "right"), window = NULL,
                         days_col = default_days_col(unit), digits = NULL, max_rows = Inf) {
  call <- sys.call()
  connection <- if (inherits(db_path, "SQLiteConnection")) db_path
  db_path <- database_path(db_path, call)
  names <- list(source_table = source_table, out_table = out_table, begin_col = begin_col,
                end_col = end_col, pos_col = pos_col)
  for (arg in names(names)) names[[arg]] <- single_name(names[[arg]], arg, call)
  id_col <- single_name(id_col, "id_col", call)
  out_id_col <- single_name(out_id_col, "out_id_col", call)
  rid_col <- single_name(rid_col, "rid_col", call)
  copy_cols <- name_vector(copy_cols, "copy_cols", call)
  exp_cols <- name_vector(exp_cols, "exp_cols", call)
  calendar <- calendar_options(unit, closed, window, days_col, digits, call)
  check_output_names(c(out_id_col, rid_col, names[["pos_col"]]), copy_cols, exp_cols, call,
                     calendar$days_col)
  declared_copy_types <- is.null(copy_types)
  if (!declared_copy_types) copy_types <- type_vector(copy_types, copy_cols, call)
  verbose <- flag(verbose, "verbose", call)
  progress <- flag(progress, "progress", call)
  method <- choice(method, c("bulk", "rows"), "method", call)
  overwrite <- flag(overwrite, "overwrite", call)
  append <- flag(append, "append", call)
  lock_wait <- seconds(lock_wait, "lock_wait", call)
  if (overwrite && append) {
    argument_error("`overwrite` and `append` cannot both be `TRUE`.", call)
  }

  names <- unlist(names)
  source <- names[["source_table"]]
  layout <- file_layout(db_path, source, lock_wait, call)
  check_source_names(layout, db_path, source,
                     c(id_col, names[["begin_col"]], names[["end_col"]], copy_cols, exp_cols), call)
  check_out_table(layout, names[["out_table"]], source, overwrite || append, call)
  if (declared_copy_types) copy_types <- declared_types(layout, copy_cols)
  options <- list(id_col = enc2utf8(id_col), id_type = enc2utf8(id_type(layout, id_col)),
                  out_id_col = enc2utf8(out_id_col), rid_col = enc2utf8(rid_col),
                  lock_wait = lock_wait,
                  begin_type = enc2utf8(declared_types(layout, names[["begin_col"]])),
                  end_type = enc2utf8(declared_types(layout, names[["end_col"]])),
                  declared_copy_types = declared_copy_types, checked_values = TRUE,
                  keep_existing = !overwrite)
  options <- c(options, calendar, max_rows_setting(max_rows, call))

  # The run opens the file itself, never a URI with its options.
  params <- enc2utf8(c(layout$file, unname(names)))
  written <- with_call(call, .Call(C_expand_table_with, params, enc2utf8(copy_cols),
                                   enc2utf8(copy_types), enc2utf8(exp_cols), as.integer(verbose),
                                   progress, method, append, !verbose, options))
  if (!is.null(connection)) refresh_schema(connection)
  invisible(written)
}
