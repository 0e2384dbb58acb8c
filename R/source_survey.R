# One pass over a source table, as expand_table() makes it before it writes,
# through the expansion's own query: the positions its ranges cover, rows with
# a NULL, inverted or fractional range bound, per copy column the BLOB values,
# the REAL values that lose digits in their text, the infinite REALs and the
# TEXT values with a NUL, and per expansion column the REAL values that lose
# digits in their text. Internal; the benchmark times it alone.
source_survey <- function(db_path, source_table, begin_col, end_col, copy_cols,
                          exp_cols = character()) {
  .Call(C_source_survey, enc2utf8(path.expand(db_path)), enc2utf8(source_table),
        enc2utf8(begin_col), enc2utf8(end_col), enc2utf8(copy_cols), enc2utf8(exp_cols))
}
