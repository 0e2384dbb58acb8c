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
             method = c("rows", "bulk"))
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
  \item{method}{How the output rows are written: \code{"rows"} (the default)
    or \code{"bulk"}; see \sQuote{Methods}.}
}
\details{
A row whose last position is smaller than its first yields no output row; a
row with a NULL range bound is skipped and reported in the log. NULL copy and
expansion values stay NULL. Failures after the output table exists (a source
query that fails, inserts that fail) end in an R warning; fatal failures (the
database cannot be opened, the output table cannot be created, the commit
fails) end in an R error. A user interrupt stops the run; the rows inserted
until then are committed.
}
\section{Methods}{
\code{"rows"} reads every source value as text and inserts one output row at a
time. \code{"bulk"} reads the source values as SQLite stores them and writes
all positions of a source row (up to 64 at a time) with one statement; it is
about two to three times as fast for ranges of 5 positions or more, and
somewhat faster for single positions.

Both give the same table: the same ids, \code{rid}s, positions and copy
values with the same storage classes, the same expansion values, the same
count, warnings, errors and log lines (with \code{verbose = TRUE} each
prints the SQL statements that it runs), and the same atomic replacement of
the output table. They differ only where reading values as text loses
information, and there \code{"bulk"} copies the source exactly: REAL values
of more than 15 significant digits (copied and divided exactly; \code{"rows"}
reads them rounded to 15 digits), BLOB values (copied intact; \code{"rows"}
stores their bytes as text, cut at the first zero byte) and copy columns
without a declared type (they keep the source's storage class; \code{"rows"}
stores text). Range bounds and source ids follow the same rules in both: a
REAL or TEXT bound counts by its leading digits.

Choose \code{"bulk"} for speed and for exact copies of such values; keep
\code{"rows"} where a later step relies on the text form that it stores.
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
