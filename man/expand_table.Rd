\name{expand_table}
\alias{expand_table}
\title{Expand position ranges of an SQLite table into one row per position}
\description{
Reads every row of \code{source_table} in the SQLite file \code{db_path}. Each
row covers the integer positions from its \code{begin_col} value to its
\code{end_col} value, both included, and becomes one row of \code{out_table} per
position. The output table is dropped and created anew. Its rows carry a
running \code{id}, the source row's \code{id} as \code{rid}, the position in
\code{pos_col}, the copy columns unchanged and every expansion column divided by
the number of positions of the range. A range 3 to 5 with amount 30 gives the
positions 3, 4 and 5 with amount 10 each.

All work happens inside the database, in one transaction and one pass over the
source table, so tables larger than memory never pass through R.
}
\usage{
expand_table(db_path, source_table, out_table, begin_col, end_col, pos_col,
             copy_cols, copy_types, exp_cols, verbose = FALSE,
             progress = interactive())
}
\arguments{
  \item{db_path}{Path of the SQLite database file. A leading \code{~} is expanded.}
  \item{source_table}{Name of the source table. It must have a column \code{id}.}
  \item{out_table}{Name of the output table; it must differ from \code{source_table}.
    An existing table of this name is replaced.}
  \item{begin_col, end_col}{Names of the source columns that hold the first and
    the last position of each row's range.}
  \item{pos_col}{Name of the output column that receives the position.}
  \item{copy_cols}{Character vector (at least one name) of source columns copied
    unchanged.}
  \item{copy_types}{Character vector of SQL type names, one per copy column, used
    as the columns' declared types in the output table (for example
    \code{"TEXT"}, \code{"INTEGER"}, \code{"VARCHAR(20)"}; \code{""} for none).}
  \item{exp_cols}{Character vector (at least one name) of numeric source columns
    whose values are divided evenly over the positions; declared REAL.}
  \item{verbose}{\code{TRUE} prints progress and log lines on the console.}
  \item{progress}{\code{TRUE} shows a progress bar (from the \pkg{cli}
    package) of the positions written out of the total, with the rate and the
    time left. cli decides whether and when it appears: after about two
    seconds, and by its own rules for terminals, IDEs and knitr.}
}
\details{
A row whose last position is smaller than its first yields no output row; a
row with a NULL range bound is skipped and reported in the log. NULL copy and
expansion values stay NULL.

Before it writes anything, the run reads the source once (inside its
transaction, so that what it counts is what it expands): it counts the
positions (the progress bar's total), the rows with a NULL range bound, the
rows whose range bounds are not whole numbers (text such as
\code{'2024-01-05'}, a REAL such as 3.5; they are read by their leading
digits), and per copy column the BLOB values and the REAL values whose text
of 15 significant digits is not their exact value. The run's warning reports
each of these; a BLOB copy value, which the expansion cannot copy, is an
error before anything changes. Failures after the output table exists (a source
query that fails, inserts that fail) end in an R warning; fatal failures (the
database cannot be opened, the output table cannot be created, the commit
fails) end in an R error. A user interrupt stops the run; the rows inserted
until then are committed.
}
\value{
The number of positions processed (output rows attempted), as an integer
vector of length 1, or a double beyond the range of R's integers.
}
\examples{
if (requireNamespace("DBI", quietly = TRUE) &&
    requireNamespace("RSQLite", quietly = TRUE)) {
  path <- file.path(tempdir(), "contracts.sqlite")
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  DBI::dbWriteTable(con, "contracts", data.frame(
    id = 1:2, first_day = c(3L, 10L), last_day = c(5L, 11L),
    region = c("north", "south"), amount = c(30, 8)
  ), overwrite = TRUE)
  DBI::dbDisconnect(con)

  expand_table(path, "contracts", "days", "first_day", "last_day", "day",
               copy_cols = "region", copy_types = "TEXT", exp_cols = "amount")

  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  print(DBI::dbReadTable(con, "days"))
  DBI::dbDisconnect(con)
  unlink(path)
}
}
