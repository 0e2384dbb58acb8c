# One pass over a source table, as expand_table() makes it before it writes:
# the positions its ranges cover, rows with a NULL or fractional range bound,
# and per copy column the BLOB values and the REAL values that lose digits in
# their text. Internal; the benchmark times it alone.
source_survey <- function(db_path, source_table, begin_col, end_col, copy_cols) {
  .Call(C_source_survey, enc2utf8(path.expand(db_path)), enc2utf8(source_table),
        enc2utf8(begin_col), enc2utf8(end_col), enc2utf8(copy_cols))
}
