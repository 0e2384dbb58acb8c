# An idle R process with the packages of one approach loaded: the baseline for
# the R approaches' peak memory. Usage: Rscript idle.R BENCH_DIR quorvane|peer
args <- commandArgs(trailingOnly = TRUE)
source(file.path(args[[1]], "rss.R"))
if (args[[2]] == "quorvane") {
  library(quorvane)
} else {
  suppressPackageStartupMessages({
    library(DBI)
    library(RSQLite)
    library(data.table)
  })
}
report(0)
