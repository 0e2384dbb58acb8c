# The caller's names against what the file holds, read by the native helper
# (the package's own SQLite, not RSQLite's: it opens the file read-only and
# never creates it). SQLite matches names with ASCII letters in either case.

read_source_columns <- function(db_path, source_table, lock_wait, call) {
  with_call(call, .Call(C_source_columns, enc2utf8(db_path), enc2utf8(source_table), lock_wait))
}

# The layout of a database file, refused for an in-memory or temporary one.
file_layout <- function(db_path, source_table, lock_wait, call) {
  layout <- read_source_columns(db_path, source_table, lock_wait, call)
  if (!nzchar(layout$file)) {
    argument_error(paste("`db_path` names an in-memory or temporary database; expand_table()",
                         "works on database files: give a file path instead."), call)
  }
  layout
}

fold_case <- function(x) chartr("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", x)

# At most 20 names, for the list in parentheses.
name_list <- function(names) {
  if (length(names) == 0) return("none")
  if (length(names) > 20) names <- c(names[1:20], "...")
  paste(names, collapse = ", ")
}

# "; did you mean 'x'?" for the known name closest to name by edit distance,
# when it is close enough to be a slip: at most half of the name's characters
# (and at least one) differ. "" otherwise.
did_you_mean <- function(name, known) {
  if (length(known) == 0) return("")
  distances <- utils::adist(fold_case(name), fold_case(known))[1, ]
  closest <- which.min(distances)
  if (distances[[closest]] > max(1, nchar(name) %/% 2)) return("")
  sprintf("; did you mean '%s'?", known[[closest]])
}

check_source_names <- function(layout, db_path, source_table, columns, call) {
  if (!fold_case(source_table) %in% fold_case(layout$tables)) {
    argument_error(sprintf("source table '%s' not found in '%s' (tables: %s)%s", source_table,
                           db_path, name_list(layout$tables),
                           did_you_mean(source_table, layout$tables)), call)
  }
  # A table's row id answers to these names without being listed among its columns.
  known <- fold_case(c(layout$columns, "rowid", "oid", "_rowid_"))
  missing <- columns[!fold_case(columns) %in% known]
  if (length(missing) > 0) {
    argument_error(sprintf("source table '%s' has no column '%s' (columns: %s)%s", source_table,
                           missing[[1]], name_list(layout$columns),
                           did_you_mean(missing[[1]], layout$columns)), call)
  }
}

# As DBI::dbWriteTable(): an existing output table (or view) is replaced or
# added to only when the caller says so. The source is never the output; the
# run refuses that in its own words.
check_out_table <- function(layout, out_table, source_table, allowed, call) {
  if (allowed || fold_case(out_table) == fold_case(source_table)) return(invisible())
  if (fold_case(out_table) %in% fold_case(layout$tables)) {
    argument_error(sprintf(paste("out_table '%s' already exists; use overwrite = TRUE to",
                                 "replace it or append = TRUE to add to it."), out_table), call)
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
