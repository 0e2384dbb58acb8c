# The source pre-pass of expand_table() (quorvane:::source_survey) alone, on
# the benchmark's source, in a fresh R process. It is given those of the
# expansion's arguments that it names.
# Usage: Rscript survey.R BENCH_DIR DB_PATH
args <- commandArgs(trailingOnly = TRUE)
source(file.path(args[[1]], "rss.R"))
source(file.path(args[[1]], "expansion_args.R"))
survey <- quorvane:::source_survey
given <- expansion_args(args[[2]])
wanted <- names(formals(survey))
if (!"..." %in% wanted) given <- given[intersect(names(given), wanted)]
started <- Sys.time()
invisible(do.call(survey, given))
report(as.numeric(difftime(Sys.time(), started, units = "secs")))
