# expand_table() on the benchmark's source, in a fresh R process that loads
# nothing but quorvane. Usage: Rscript quorvane.R BENCH_DIR DB_PATH
args <- commandArgs(trailingOnly = TRUE)
source(file.path(args[[1]], "rss.R"))
library(quorvane)
started <- Sys.time()
rows <- expand_table(args[[2]], "src", "expanded", "first_pos", "last_pos", "pos",
                     copy_cols = c("region", "code"), copy_types = c("TEXT", "INTEGER"),
                     exp_cols = c("amount", "weight"))
report(as.numeric(difftime(Sys.time(), started, units = "secs")), rows)
