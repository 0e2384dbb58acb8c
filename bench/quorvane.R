# expand_table() on the benchmark's source, in a fresh R process that loads
# nothing but quorvane.
# Usage: Rscript quorvane.R BENCH_DIR DB_PATH [method=rows|bulk] [progress=TRUE|FALSE]
#          [verbose=TRUE|FALSE]
# With progress=TRUE the bar draws from the start and redraws in place as on a
# terminal (the runner sends it to a file), so that its whole cost is timed.
args <- commandArgs(trailingOnly = TRUE)
source(file.path(args[[1]], "rss.R"))
source(file.path(args[[1]], "expansion_args.R"))
library(quorvane)
# No loop at top level: R would load its byte compiler for it, 9 MB that
# would count as the package's peak memory.
flags <- args[-(1:2)]
extra <- as.list(setNames(sub("^[^=]*=", "", flags), sub("=.*", "", flags)))
switches <- intersect(names(extra), c("progress", "verbose"))
extra[switches] <- lapply(extra[switches], as.logical)
if (isTRUE(extra$progress)) options(cli.progress_show_after = 0, cli.dynamic = TRUE)
started <- Sys.time()
rows <- do.call(expand_table, c(expansion_args(args[[2]]), extra))
report(as.numeric(difftime(Sys.time(), started, units = "secs")), rows)
