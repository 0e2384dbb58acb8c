# An idle R process with the packages of one approach loaded: the baseline for
# the R approaches' peak memory.
# Usage: Rscript idle.R BENCH_DIR quorvane|rsqlite|peer
args <- commandArgs(trailingOnly = TRUE)
source(file.path(args[[1]], "rss.R"))
suppressPackageStartupMessages({
  if (args[[2]] == "quorvane") {
    library(quorvane)
  } else {
    library(DBI)
    library(RSQLite)
    if (args[[2]] == "peer") library(data.table)
  }
})
report(0)
