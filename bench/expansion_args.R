# The arguments of the benchmark's expansion, shared by expand_table() and its
# source pre-pass, by name.
expansion_args <- function(db) {
  list(db_path = db, source_table = "src", out_table = "expanded", begin_col = "first_pos",
       end_col = "last_pos", pos_col = "pos", copy_cols = c("region", "code"),
       copy_types = c("TEXT", "INTEGER"), exp_cols = c("amount", "weight"))
}
