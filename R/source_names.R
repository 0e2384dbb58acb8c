# The caller's names against what the file holds, read by the native helper
# (the package's own SQLite, not RSQLite's: it opens the file read-only and
# never creates it). SQLite matches names with ASCII letters in either case.

read_source_columns <- function(db_path, source_table, call) {
  tryCatch(.Call(C_source_columns, enc2utf8(db_path), enc2utf8(source_table)),
           error = function(e) argument_error(conditionMessage(e), call))
}

fold_case <- function(x) chartr("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", x)

# At most 20 names, for the list in parentheses.
name_list <- function(names) {
  if (length(names) == 0) return("none")
  if (length(names) > 20) names <- c(names[1:20], "...")
  paste(names, collapse = ", ")
}

check_source_names <- function(layout, db_path, source_table, columns, call) {
  if (!fold_case(source_table) %in% fold_case(layout$tables)) {
    argument_error(sprintf("source table '%s' not found in '%s' (tables: %s)", source_table,
                           db_path, name_list(layout$tables)), call)
  }
  # A table's row id answers to these names without being listed among its columns.
  known <- fold_case(c(layout$columns, "rowid", "oid", "_rowid_"))
  missing <- columns[!fold_case(columns) %in% known]
  if (length(missing) > 0) {
    argument_error(sprintf("source table '%s' has no column '%s' (columns: %s)", source_table,
                           missing[[1]], name_list(layout$columns)), call)
  }
}

# Each column's type as the source declares it; "" where it declares none.
declared_types <- function(layout, columns) {
  types <- layout$types[match(fold_case(columns), fold_case(layout$columns))]
  types[is.na(types)] <- ""
  types
}

# The declared type of the id column, for rid: a row id that no column of
# that name stands for is an INTEGER.
id_type <- function(layout, id_col) {
  if (!fold_case(id_col) %in% fold_case(layout$columns)) return("INTEGER")
  declared_types(layout, id_col)
}
