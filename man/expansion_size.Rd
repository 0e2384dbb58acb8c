\name{expansion_size}
\alias{expansion_size}
\title{Count the rows that expand_table() would write}
\description{
Reads the source once, as \code{\link{expand_table}()} with the same range
arguments reads it, and counts the output rows that the call would write and
the source rows it would skip, by kind. Nothing is written.
}
\usage{
expansion_size(db_path, source_table, begin_col, end_col, id_col = "id",
               unit = c("day", "week", "month", "quarter", "year"),
               closed = c("both", "left", "right"), window = NULL, lock_wait = 5)
}
\arguments{
  \item{db_path, source_table, begin_col, end_col, id_col, lock_wait}{As for
    \code{\link{expand_table}()}.}
  \item{unit, closed, window}{As for \code{\link{expand_table}()}.}
}
\value{
A data frame of one row: \code{source_rows}; \code{output_rows}, the rows
that \code{expand_table()} would write; and the source rows that write none:
\code{null_bound_rows} (a NULL bound, without a window),
\code{inverted_rows} (a last bound before the first), \code{empty_rows} (one
position that \code{closed} leaves without its other end) and
\code{outside_window_rows}. Values that \code{expand_table()} refuses are
the same errors here.
}
\examples{
if (requireNamespace("RSQLite", quietly = TRUE)) {
  path <- file.path(tempdir(), "sizes.sqlite")
  con <- DBI::dbConnect(RSQLite::SQLite(), path)
  DBI::dbWriteTable(con, "stays", data.frame(
    id = 1:3, arrived = c("2024-02-27", "2024-03-01", "2024-03-04"),
    left = c("2024-03-01", "2024-03-01", "2024-03-09")), overwrite = TRUE)
  DBI::dbDisconnect(con)
  # Nights: [arrived, left); the second stay has none.
  expansion_size(path, "stays", "arrived", "left", closed = "left")
  unlink(path)
}
}
