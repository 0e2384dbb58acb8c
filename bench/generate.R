# Writes one of the benchmark's source tables into a new SQLite file.
# Usage: Rscript generate.R PATH OUTPUT_ROWS POSITIONS_PER_ROW [SEED]
# Table "src": id INTEGER PRIMARY KEY, first_pos and last_pos (every range
# POSITIONS_PER_ROW long, so that OUTPUT_ROWS / POSITIONS_PER_ROW source rows
# give OUTPUT_ROWS output rows), one TEXT and one INTEGER copy column (region,
# code) and two REAL expansion columns (amount, weight). The amounts have at
# most 15 significant digits, so that their text gives back the stored double
# exactly.
args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 3) stop("usage: Rscript generate.R PATH OUTPUT_ROWS POSITIONS_PER_ROW [SEED]")
path <- args[[1]]
positions <- as.integer(args[[3]])
n <- max(1L, as.integer(round(as.numeric(args[[2]]) / positions)))
seed <- if (length(args) >= 4) as.integer(args[[4]]) else 20240605L

set.seed(seed)
first <- sample.int(100000L, n, replace = TRUE)
src <- data.frame(
  id = seq_len(n),
  first_pos = first,
  last_pos = first + positions - 1L,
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
cat(sprintf("generated %s: %d source rows of %d positions, %.0f output rows\n", path, n, positions,
            as.numeric(n) * positions))
