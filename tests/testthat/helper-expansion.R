# What an expansion must write, made independently in base R: one row per
# position of every source row, in the source's order, ids from 1, the copy
# values repeated and the amounts divided by the positions of their row.
# Bounds are numbers or Dates (seq() by one, or by day); NA bounds skip a row.
r_expansion <- function(source, id, begin, end, pos = "pos", copy = character(),
                        exp = character()) {
  first <- source[[begin]]
  last <- source[[end]]
  lengths <- ifelse(is.na(first) | is.na(last), 0, pmax(as.numeric(last - first) + 1, 0))
  rows <- rep(seq_len(nrow(source)), lengths)
  positions <- lapply(which(lengths > 0), function(i) seq(first[[i]], last[[i]], by = 1))
  out <- data.frame(id = seq_along(rows), rid = source[[id]][rows])
  out[[pos]] <- if (length(positions) > 0) do.call(c, positions) else first[0]
  for (name in copy) out[[name]] <- source[[name]][rows]
  for (name in exp) out[[name]] <- source[[name]][rows] / lengths[rows]
  out
}

# Dates as ISO text, years before 1000 and after 9999 included (format()
# writes year 5 as "5"), from R's own calendar.
iso_text <- function(dates) {
  civil <- as.POSIXlt(dates)
  year <- civil$year + 1900
  sprintf("%s%04d-%02d-%02d", ifelse(year < 0, "-", ""), abs(year), civil$mon + 1, civil$mday)
}

# A data frame written with RSQLite into a new file; extended_types = TRUE
# declares Date columns DATE.
written_db <- function(tables, extended_types = FALSE, env = parent.frame()) {
  path <- local_db(env = env)
  con <- DBI::dbConnect(RSQLite::SQLite(), path, extended_types = extended_types)
  on.exit(DBI::dbDisconnect(con))
  for (name in names(tables)) DBI::dbWriteTable(con, name, tables[[name]])
  path
}

# The output table as RSQLite reads it back, in id order.
read_out <- function(path, table = "out", extended_types = FALSE) {
  con <- DBI::dbConnect(RSQLite::SQLite(), path, extended_types = extended_types)
  on.exit(DBI::dbDisconnect(con))
  DBI::dbGetQuery(con, paste0('SELECT * FROM "', table, '" ORDER BY id'))
}

# Each output column's declared type.
out_types <- function(path, table = "out") {
  info <- read_sql(path, paste0('PRAGMA table_info("', table, '")'))
  stats::setNames(info$type, info$name)
}

read_out_kept <- function(path) read_sql(path, "SELECT * FROM out")

# survival's heart with whole days as bounds (one start is 4.5), and its
# transplant factor as text.
heart_days <- function() {
  heart <- survival::heart
  heart$start <- as.integer(floor(heart$start))
  heart$stop <- as.integer(ceiling(heart$stop))
  heart$transplant <- as.character(heart$transplant)
  heart
}
