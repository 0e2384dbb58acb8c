# Writes the benchmark's source table into a new SQLite file.
# Usage: Rscript generate.R PATH SOURCE_ROWS [SEED]
# Table "src": id INTEGER PRIMARY KEY, first_pos and last_pos (ranges of 1 to
# 49 positions, 25 on average), one TEXT and one INTEGER copy column (region,
# code) and two REAL expansion columns (amount, weight). The amounts have at
# most 15 significant digits, so that their text (which expand_table() reads)
# gives back the stored double exactly.
args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 2) stop("usage: Rscript generate.R PATH SOURCE_ROWS [SEED]")
path <- args[[1]]
n <- as.integer(args[[2]])
seed <- if (length(args) >= 3) as.integer(args[[3]]) else 20240605L

set.seed(seed)
first <- sample.int(100000L, n, replace = TRUE)
src <- data.frame(
  id = seq_len(n),
  first_pos = first,
  last_pos = first + sample.int(49L, n, replace = TRUE) - 1L,
  region = sample(c("north", "south", "east", "west", "centre"), n, replace = TRUE),
  code = sample.int(99999L, n, replace = TRUE),
  amount = round(runif(n, 1, 100000), 2),
  weight = round(rexp(n, 1 / 50), 4)
)
unlink(path)
con <- DBI::dbConnect(RSQLite::SQLite(), path)
DBI::dbExecute(con, paste(
  "CREATE TABLE src (id INTEGER PRIMARY KEY, first_pos INTEGER, last_pos INTEGER,",
  "region TEXT, code INTEGER, amount REAL, weight REAL)"))
DBI::dbWithTransaction(con, DBI::dbAppendTable(con, "src", src))
DBI::dbDisconnect(con)
cat(sprintf("generated %s: %d source rows, %d output rows expected\n", path, n,
            sum(src$last_pos - src$first_pos + 1)))
