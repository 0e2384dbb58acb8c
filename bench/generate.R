# Writes one of the benchmark's source tables into a new SQLite file.
# Usage: Rscript generate.R PATH OUTPUT_ROWS SHAPE [SEED]
# SHAPE is a number of positions per source row (every range that long, so
# that OUTPUT_ROWS / SHAPE source rows give OUTPUT_ROWS output rows) or one of
# two skewed mixes, with as many source rows as give OUTPUT_ROWS positions:
#   lognormal  lengths drawn from a lognormal of mean 10, cut at 1000 (a few
#              rows reach it at the default size);
#   contracts  contracts of 1 to 365 days, exponential with mean 90 days, cut
#              at a year.
# Table "src": id INTEGER PRIMARY KEY, first_pos and last_pos, one TEXT and
# one INTEGER copy column (region, code) and two REAL expansion columns
# (amount, weight). The amounts have at most 15 significant digits, so that
# their text gives back the stored double exactly.
args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 3) stop("usage: Rscript generate.R PATH OUTPUT_ROWS SHAPE [SEED]")
path <- args[[1]]
size <- as.numeric(args[[2]])
shape <- args[[3]]
seed <- if (length(args) >= 4) as.integer(args[[4]]) else 20240605L
set.seed(seed)

# Range lengths whose sum is size: drawn in blocks until they reach it, the
# last one cut so that the sum is exact.
mix_lengths <- function(draw, mean) {
  lengths <- integer()
  while (sum(as.numeric(lengths)) < size) lengths <- c(lengths, draw(ceiling(size / mean) + 1000))
  ends <- cumsum(as.numeric(lengths))
  n <- which(ends >= size)[[1]]
  lengths <- lengths[seq_len(n)]
  lengths[[n]] <- lengths[[n]] - as.integer(ends[[n]] - size)
  lengths
}
# sdlog 1.2 with meanlog log(10) - 1.2^2 / 2: mean 10, about one row in
# 200,000 beyond 1000.
lognormal <- function(n) pmin(1000L, pmax(1L, as.integer(round(rlnorm(n, log(10) - 0.72, 1.2)))))
contracts <- function(n) pmin(365L, pmax(1L, as.integer(ceiling(rexp(n, 1 / 90)))))
lengths <- switch(shape,
  lognormal = mix_lengths(lognormal, 10),
  contracts = mix_lengths(contracts, 90),
  {
    positions <- as.integer(shape)
    if (is.na(positions) || positions < 1) stop("SHAPE must be a positive number or a mix name")
    rep(positions, max(1L, as.integer(round(size / positions))))
  })
n <- length(lengths)
first <- sample.int(100000L, n, replace = TRUE)
src <- data.frame(
  id = seq_len(n),
  first_pos = first,
  last_pos = first + lengths - 1L,
  region = sample(c("north", "south", "east", "west", "centre"), n, replace = TRUE),
  code = sample.int(99999L, n, replace = TRUE),
  amount = round(runif(n, 1, 100000), 2),
  weight = round(rexp(n, 1 / 50), 4)
)
unlink(path)
con <- DBI::dbConnect(RSQLite::SQLite(), path)
invisible(DBI::dbExecute(con, paste(
  "CREATE TABLE src (id INTEGER PRIMARY KEY, first_pos INTEGER, last_pos INTEGER,",
  "region TEXT, code INTEGER, amount REAL, weight REAL)")))
invisible(DBI::dbWithTransaction(con, DBI::dbAppendTable(con, "src", src)))
DBI::dbDisconnect(con)
cat(sprintf("generated %s: %d source rows (%s), %.0f output rows, longest range %d\n", path, n,
            shape, sum(as.numeric(lengths)), max(lengths)))
