# Counts what expand_table() would write and skip, in one read of the source,
# changing nothing: the help page is man/expansion_size.Rd.
expansion_size <- function(db_path, source_table, begin_col, end_col, id_col = "id",
                           unit = c("day", "week", "month", "quarter", "year"),
                           closed = c("both", "left", "right"), window = NULL, lock_wait = 5) {
  call <- sys.call()
  db_path <- database_path(db_path, call)
  names <- c(source_table = single_name(source_table, "source_table", call),
             begin_col = single_name(begin_col, "begin_col", call),
             end_col = single_name(end_col, "end_col", call))
  id_col <- single_name(id_col, "id_col", call)
  calendar <- calendar_options(unit, closed, window, NULL, NULL, call)
  lock_wait <- seconds(lock_wait, "lock_wait", call)
  layout <- file_layout(db_path, names[["source_table"]], lock_wait, call)
  check_source_names(layout, db_path, names[["source_table"]],
                     c(id_col, names[["begin_col"]], names[["end_col"]]), call)
  options <- c(list(id_col = enc2utf8(id_col), checked_values = TRUE, lock_wait = lock_wait,
                    begin_type = enc2utf8(declared_types(layout, names[["begin_col"]])),
                    end_type = enc2utf8(declared_types(layout, names[["end_col"]]))),
               calendar)
  sizes <- with_call(call, .Call(C_expansion_size, enc2utf8(c(layout$file, unname(names))),
                                 options))
  as.data.frame(as.list(sizes))
}
