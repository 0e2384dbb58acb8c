\name{expand_table}
\alias{expand_table}
\title{Expand position ranges of an SQLite table into one row per position}
\description{
Reads every row of \code{source_table} in the SQLite file \code{db_path}. Each
row covers the integer positions from its \code{begin_col} value to its
\code{end_col} value, both included, and becomes one row of \code{out_table} per
position. An existing output table is left as it is unless \code{overwrite =
TRUE} replaces it or \code{append = TRUE} adds to it, as with
\code{DBI::dbWriteTable()}. Its rows carry a running
\code{id}, the source row's id (its \code{id_col} value) as \code{rid} (both
names can be chosen: \code{out_id_col}, \code{rid_col}), the position in
\code{pos_col}, the copy columns unchanged and every expansion column divided by
the number of positions of the range. A range 3 to 5 with amount 30 gives the
positions 3, 4 and 5 with amount 10 each.

All work happens inside the database, in one transaction and one pass over the
source table, so tables larger than memory never pass through R.
}
\usage{
expand_table(db_path, source_table, out_table, begin_col, end_col, pos_col,
             copy_cols = character(), copy_types = NULL, exp_cols = character(),
             verbose = FALSE, progress = interactive(), method = c("bulk", "rows"),
             overwrite = FALSE, append = FALSE, id_col = "id", out_id_col = "id",
             rid_col = "rid", lock_wait = 5,
             unit = c("day", "week", "month", "quarter", "year"),
             closed = c("both", "left", "right"), window = NULL,
             days_col = default_days_col(unit), digits = NULL,
             max_rows = Inf)
}
\arguments{
  \item{db_path}{The SQLite database file: its path (a single string; a
    leading \code{~} is expanded; an SQLite URI such as
    \code{"file:/data/x.sqlite?mode=ro"} stands for the file it names, and its
    options are not used), or an RSQLite connection (\code{SQLiteConnection})
    to a file, whose file is then used by the absolute path that SQLite reports
    (a relative name still names that file after \code{setwd()}). The file must
    exist; it is never created. An in-memory or temporary database
    (\code{":memory:"}, \code{""}, \code{"file::memory:"}, \code{mode=memory})
    is an error. See \sQuote{Open connections} for what a connection may be
    doing meanwhile. A file left with a rollback journal by a run that was
    killed is rolled back when the next call opens it.}
  \item{source_table}{Name of the source table or view. It must have the
    column \code{id_col}.}
  \item{out_table}{Name of the output table; it must differ from
    \code{source_table} and must not be read by it (through a view, for
    example). If a table or view of this name exists, the call is an error
    that changes nothing, unless \code{overwrite} or \code{append} is
    \code{TRUE}.}
  \item{begin_col, end_col}{Names of the source columns that hold the first and
    the last position of each row's range: whole numbers, or dates (see
    \sQuote{Dates as positions}).}
  \item{pos_col}{Name of the output column that receives the position.}
  \item{copy_cols}{Character vector of source columns copied unchanged;
    \code{character()} (the default) or \code{NULL} for none. A source column
    called \code{id} (the subject of survival data, say) can be copied once
    \code{out_id_col} names the running id otherwise.}
  \item{copy_types}{\code{NULL} (the default) to give each copy column of the
    output table the type that the source declares for it (as
    \code{PRAGMA table_xinfo} reports it, generated columns included;
    \code{""} where it declares none, as
    for a computed column of a view). Otherwise a character vector of SQL type
    names, one per copy column (for example \code{"TEXT"}, \code{"INTEGER"},
    \code{"VARCHAR(20)"}; \code{""} for none). The declared type decides how
    SQLite stores the copied values. A type may carry column constraints
    (\code{"TEXT NOT NULL"}, \code{"INTEGER UNIQUE"}); as in SQLite, the
    declared type is then only the words before the first constraint
    (\code{"NOT NULL"} alone declares none). An \code{ON CONFLICT} clause is
    an error: SQLite would then replace, skip or roll back rows itself instead
    of reporting their failed inserts. A type that the source declares is
    always taken: its blanks (line ends, tabs, runs of spaces) become single
    spaces, and a type that is still no plain SQL type name (\code{utf-8
    text}, \code{DATE/TIME}, \code{FLOAT(1e3)}) is written as the name of its
    affinity by SQLite's rules (\code{TEXT}, \code{NUMERIC}, \code{REAL},
    \code{INTEGER}, \code{BLOB}), so that the copies are stored as the source
    stores them.}
  \item{exp_cols}{Character vector of numeric source columns whose values are
    divided evenly over the positions, declared REAL in the output table;
    \code{character()} (the default) or \code{NULL} for none, as for a table of
    person-days. A TEXT value that SQLite would not store as a number in a REAL
    column (\code{'abc'}, \code{'0x10'}, \code{'1,000'}) or a BLOB is an
    error that names it, before anything changes.}
  \item{verbose}{\code{TRUE} prints a log of the run on the console, each
    step as it happens: the opening of the file, the synchronous level, the
    transaction, the drop and the creation of the output table, each statement
    that writes or reads (the source query only where it is what runs: not
    where SQLite does the whole expansion in one statement, which is printed
    instead), the commit and the closing; last a line with the rows written
    and the seconds the call took (\dQuote{[expand_table] Finished: 3 rows
    written in 0.01 s.}). \code{FALSE} (the default) prints nothing: what
    went wrong is in the error, or in the warning (see \sQuote{Warning}).}
  \item{progress}{\code{TRUE} shows a progress bar (from the \pkg{cli}
    package) of the positions written out of the total, with the rate and the
    time left. cli decides whether and when it appears: after about two
    seconds, and by its own rules for terminals, IDEs and knitr. When an old
    output table is replaced, the bar's line says so (\dQuote{Replacing the
    old table 'out'}) at once, for the seconds that the drop of a large table
    takes before the first position is written.}
  \item{method}{How the output rows are written: \code{"bulk"} (the default)
    or \code{"rows"}; see \sQuote{Methods}.}
  \item{overwrite}{\code{TRUE} replaces an existing output table: the old one
    is dropped and the new one created and filled in one transaction.
    \code{FALSE} (with \code{append = FALSE}) never replaces one: the run
    looks again inside its transaction, so that a table that another program
    creates after the call's first look is refused as well.}
  \item{append}{\code{TRUE} adds the new rows to an existing output table, in
    one transaction, with ids that go on after its largest \code{id} (a table
    that does not exist yet is created). The table must have exactly the
    columns that the call would create: the same names, in the same order,
    with the same declared types, and \code{id} its primary key (as a
    table made by an earlier call with the same arguments has); otherwise the
    call is an error that changes nothing. \code{rid} may be declared with
    another type of a numeric affinity (an \code{INTEGER} id added to a
    \code{REAL} rid). A source with no row that has both bounds fits a table of
    number or day positions alike. A table whose ids SQLite would not number
    after the largest (\code{INTEGER PRIMARY KEY DESC}, \code{AUTOINCREMENT}
    ahead of it, \code{WITHOUT ROWID}), or with its own \code{NOT NULL},
    \code{CHECK}, generated columns or triggers, gets the same ids, rows and
    counts from both methods. A table with fewer ids left below the largest
    integer than the run writes is an error that changes nothing.
    \code{overwrite} and \code{append} cannot both be \code{TRUE}.}
  \item{id_col}{Name of the source column that identifies a row (or a row id
    such as \code{"rowid"}). The output's \code{rid} holds its values,
    declared with its declared type: with \code{"bulk"} exactly as the source
    holds them, text ids as text; \code{"rows"} reads ids as whole numbers, and
    an id that is none (\code{'C-001'}, 2.5) is an error before anything
    changes. Ids need not be unique: rows with one id give output rows with
    that \code{rid}, each with its own running id.}
  \item{out_id_col, rid_col}{Names of the output table's running id (its
    primary key) and of its copy of the source's ids. Both must differ from
    each other and from \code{pos_col}, the copy and the expansion columns.
    With \code{append = TRUE}, the table must have them under these names.}
  \item{lock_wait}{Seconds (a number, zero or more; \code{Inf} waits without
    end) that the call waits for a lock that another connection holds, each
    time it needs one, before it gives up with an error that changes
    nothing.}
  \item{unit}{The period of an output row, for dates (ISO text, or numbers
    under a column declared \code{DATE}): \code{"day"} (the default),
    \code{"week"} (ISO weeks, Monday to Sunday), \code{"month"},
    \code{"quarter"} or \code{"year"}. One row per period that the range
    touches; its position is the period's first day (a Monday for weeks,
    the 1st for the others), written as the days are. Expansion values are
    divided pro rata by the range's days in each period. Numbers that are not
    dates take \code{"day"} only; any other unit is an argument error.
    See \sQuote{Calendars}.}
  \item{closed}{Which ends of a range are its own: \code{"both"} (the
    default), \code{"left"} for \code{[first, last)} (hotel and hospital
    stays) or \code{"right"} for \code{(first, last]} (survival data as
    \code{survival::Surv()}, \code{tmerge()} and \code{survSplit()} have
    it). A range of one position that the rule leaves empty writes nothing
    and is no warning.}
  \item{window}{\code{NULL} (the default) or two bounds of the positions'
    kind, both included: numbers, \code{Date}s or ISO date texts. Positions
    outside are not written; the values are still divided over the whole
    range, so that the window holds its share (revenue recognised in a
    fiscal year). With a window, a NULL last bound means the range runs to
    the window's end, a NULL first bound from its start; rows wholly outside
    write nothing and are no warning.}
  \item{days_col}{Name of the output column of each row's days, the
    range's days in its period inside the window (an \code{INTEGER}); by
    default (\code{default_days_col(unit)}) \code{"days"} for units coarser
    than a day and none (\code{NULL}) for days, which have one each.}
  \item{digits}{\code{NULL} (the default) for plain division, or a whole
    number from 0 to 15: each expansion value is rounded to \code{digits}
    decimals (half away from zero) and its parts, rounded so too, sum exactly
    to it: every part gets its share rounded down, and the units left go one
    each to the parts closest to rounding up, the earlier on a tie (largest
    remainder). No part differs from its plain share by more than one unit
    of the last digit. With a window, the days before and after it count as
    one part each, so that the parts written are the window's share.}
  \item{max_rows}{The most output rows that the call may write; a run that
    would write more stops with an error of class \code{quorvane_size_error}
    as soon as it passes the limit, and changes nothing.
    \code{\link{expansion_size}()} counts the rows beforehand.}
}
\details{
Names are single non-empty strings; a factor stands for its labels. Table and
column names are matched as SQLite matches them, with ASCII letters in either
case. Before anything is opened for writing, the arguments are checked, and the
source table and every named column are looked up in the file; a name that is
not there is an error that lists what there is. The output table's columns
(\code{out_id_col}, \code{rid_col}, \code{pos_col}, the copy and the
expansion columns) need names of their own: \code{pos_col = "id"}, a copy
column that is also an expansion column, or a name given twice is an error
before the file is opened.

The output rows come in the order in which SQLite gives the source query's
rows, each row's positions in ascending order, and the running ids follow
that order (after the largest id of the table with \code{append = TRUE}). For
a view, that is its \code{ORDER BY}; for a table, as a rule, its rowid order
(SQLite may read a covering index instead): for a given order, make the
source a view with \code{ORDER BY}. With dates as bounds, the positions are
days: one row per calendar day, and each expansion value divided by the
number of days (see \sQuote{Dates as positions}).

A row whose last position is smaller than its first yields no output row and
is counted in the warning; a row with a NULL range bound is skipped and
reported in the log. NULL copy and
expansion values stay NULL. Copy values are stored by the affinity of the
declared type; with \code{"rows"} they pass through SQLite's text form first,
while \code{"bulk"} copies them as the source stores them (see
\sQuote{Methods}).

With \code{method = "rows"}, before it writes anything, the run reads the
source once, with the expansion's own query (inside its transaction, so that what it counts is what
it expands, and in the same order): it counts the positions (the progress
bar's total; days for dates), the rows with a NULL range bound, the rows whose last position
comes before their first, the rows whose range bounds are not whole numbers
(3.5, \code{'3.5'}; they are read by their leading digits; a whole REAL such
as 1e15 counts as its number), and what its text read changes: per copy column the BLOB
values, the REAL values whose text of 15 significant digits is not their
exact value, infinite REALs (stored as the text \code{'Inf'}) and TEXT values
with a NUL character (stored cut at it), and per expansion column the REAL
values whose text is not their exact value. The run's warning reports each of
these; a BLOB copy value, which the expansion cannot copy, is an error before
anything changes. No finite value becomes infinite: a REAL whose 15-digit text
would overflow is read as its value. What the run cannot expand at all is
an error that changes nothing, naming the first such source row in the order
of the expansion by its id (\dQuote{the source row with id 'A-1'}, a BLOB id
as SQL writes it, \code{x'3132'}): a range bound that is neither a number nor
a date, an expansion value that is no number (a row's bounds are read before
its values), an id that \code{"rows"} cannot read (it reads INTEGER ids, whole
REALs such as 1e15 and the texts of integers, up to 19 digits). With \code{method = "bulk"} the
run reads the source only once, as it writes, and finds the same rows, values
and errors on the way (an error rolls back what it wrote); with a progress bar,
one aggregate statement inside SQLite gives an estimate of the bar's total,
which the bar raises where the run passes it (fractional bounds, dates after
9999).

Both methods, and both ways of writing of \code{"bulk"}, stop at the same
first error: faults of the call and of the tables (an output table that is a
view, columns that an append target does not have, a copy type that no
table can have) come before faults of the source's values.

A virtual table as \code{out_table}, or a shadow table that keeps a virtual
table's data (\code{notes_data} of a full-text table \code{notes}), is an
error before anything changes. Indexes and triggers of the old output table
go with it, and foreign keys of other tables that name it then refer to the
new table: the warning names them.

What a run guarantees:
\itemize{
  \item The output table is replaced (or added to) atomically: the old table
    is dropped, the new one created and filled (or the new rows added), and
    all of it is committed in one transaction; a run that does not reach its
    commit leaves the file as it was. Other connections can read the old table
    until the run needs the file to itself: with a rollback journal, when its
    page cache first overflows, which on a large run is soon; in WAL mode,
    until the commit.
  \item The transaction runs at SQLite's synchronous level FULL: a power cut
    or an OS crash during or after a run leaves the file consistent, the source
    whole and the output table old or new, never half written (with a rollback
    journal, a cut right after the call may leave the old table).
  \item Every fatal failure is an R error and changes nothing: the file cannot
    be opened, a name or the source query is wrong, the source query fails part
    way, the output table cannot be dropped or created, an insert fails in a way
    that would repeat (a full disk, an I/O error, a lock), the file stays locked
    by another connection for more than \code{lock_wait} seconds at a time, or
    the commit fails.
  \item A run whose file another program renames, deletes or replaces
    before the commit is an error, \dQuote{[expand_table] The database file
    '<path>' was moved or deleted during the run; nothing was changed.}, rolled
    back.
  \item Rows that a trigger of the output table drops (\code{RAISE(IGNORE)})
    are not counted as written; the warning counts them.
  \item Inserts that fail for their own row only (a constraint of the declared
    type, a value too big) are skipped: the run commits the other rows and ends
    with a warning that counts them and shows the first three, each with its
    position, its source row's id and SQLite's reason (\dQuote{position 2
    of the source row with id 7 was not inserted: NOT NULL constraint failed:
    out.x}); when no row at
    all could be inserted, that is an error and nothing changes. With
    \code{verbose = TRUE} the log shows the first 10 failures and then how
    many more there were.
  \item A user interrupt (Ctrl-C, Esc) stops the run within a fraction of a
    second (the drop of a large old output table, which SQLite does in one step,
    only once it is done), rolls it back and ends as an R interrupt; the old
    output table stays. An interrupt that comes once the run has committed lets
    the call return normally.
}
}
\section{Dates as positions}{
Range bounds that are ISO 8601 dates, TEXT of the form \code{'YYYY-MM-DD'}
(both bounds of a row, and the bounds of every row), expand by calendar day:
\code{'2024-02-27'} to \code{'2024-03-01'} gives four rows, leap day
included. The position column holds each day as the same ISO text, and is
declared with the begin column's declared type (\code{TEXT} where it declares
none). The calendar is the proleptic Gregorian one that R's \code{Date} has
too, for the years from -999999999 to 999999999: four digits, or five to nine
without a leading zero (\code{'10000-01-01'}), with a minus sign before year
0 (\code{'-0044-03-15'}); a date text with a longer year is refused with a
message that names this range. \code{"bulk"} computes the days in C++ from the
two bounds, with no date text parsed per day.

R \code{Date} columns written with RSQLite are numbers of days since
1970-01-01 (REAL), and expand as numbers, by day. With
\code{DBI::dbConnect(RSQLite::SQLite(), path, extended_types = TRUE)} RSQLite
declares them \code{DATE}; the position column is then declared \code{DATE}
too, and the same kind of connection reads it back as \code{Date}.

A row with a date and a number as its bounds, a bound that is neither a
number nor a date (a date-time such as \code{'2024-01-05 10:00'}, \code{'abc'},
\code{'0x10'}, \code{'1,000'}, an impossible day such as \code{'2024-02-30'},
a BLOB, a text with a NUL character), and a source whose rows mix dates and
numbers are errors before anything changes, naming the first such row and its
value, with the hint that fits it: for a date-time, that a view that selects
\code{date(x)} cuts date-times to their days; for an impossible day, that it
names no day of the calendar.
}
\section{Calendars}{
\code{unit}, \code{closed} and \code{window} apply in this order: the ends
that count make the range of days (or numbers), which divides the expansion
values; the window keeps its days inside; those are grouped into periods.
The periods agree with R's \code{seq(as.Date(x), by = "month")} and
friends, across leap years, month ends and years before 0. Months of a
contract from January 15 to March 10 2024 (56 days, amount 100):
\preformatted{  day         days    amount
  2024-01-01    17  30.35714
  2024-02-01    29  51.78571
  2024-03-01    10  17.85714}
The days column summed per source row is the range's days inside the
window: person-time for a survival table read as \code{(tstart, tstop]}
with \code{closed = "right"}.

Instants are refused: numbers under a begin or end column declared
\code{TIMESTAMP}, \code{DATETIME} or \code{TIME} (what RSQLite writes for
\code{POSIXct} and \code{hms} with \code{extended_types = TRUE}) and
date-time texts (\code{'2024-01-05 10:00'}, \code{'2024-01-05T10:00:00Z'})
are an error before anything changes, naming the row and the value, with
the view that cuts them to days in the zone you mean:
\code{date(x, 'unixepoch')} for UTC or \code{date(x, 'unixepoch',
'localtime')} for the computer's zone (\code{date(x)} and \code{date(x,
'localtime')} for texts). A guessed zone would put local midnights on the
wrong day.
}
\section{Open connections}{
Connections of other processes may use the file meanwhile: the run waits up
to \code{lock_wait} seconds (5 by default) at a time for their locks, and gives up with an error, having
changed nothing, if they hold them longer. Readers keep seeing the old output
table until the run commits.

A connection of this R session (RSQLite, for example) is fine while it is idle:
no transaction begun and not ended (\code{DBI::dbBegin()} without
\code{dbCommit()} or \code{dbRollback()}), no result not yet cleared
(\code{DBI::dbSendQuery()} without \code{dbClearResult()}). RSQLite carries its
own copy of SQLite, and two copies in one process undo each other's file
locks; so while such a connection is busy, and on a file in WAL journal mode
while any such connection is open, \code{expand_table()} refuses to run, with
an error that says so, and touches nothing. This check runs on Linux only,
where the package sees it for itself (through \file{/proc}); on other systems
(Windows, macOS), and where \file{/proc/locks} is not available, it does nothing,
and it is up to the caller to finish or disconnect such connections first, and
to disconnect every connection of the session to a WAL file.

When \code{db_path} is an RSQLite connection, the call has it read the file's
new schema once the run is done, so that the next read of the output table
through it (\code{DBI::dbReadTable()}, say) sees the new columns; without
that, the first read of a re-made table would take the column names of the
old one.
}
\section{Errors}{
Errors are conditions of class \code{quorvane_error}; where the kind is
known, a subclass comes first: \code{quorvane_argument_error} (a wrong
argument, a missing name, an output table that exists or does not fit),
\code{quorvane_lock_error} (another connection held the file's lock too
long), \code{quorvane_in_use_error} (a connection of this session is using
the file) and \code{quorvane_source_error} (the source cannot be read: a
broken view, a query that fails, a value that the call cannot expand, such as
a date-time bound), so that \code{tryCatch()} can tell them
apart:
\preformatted{tryCatch(expand_table(...),
         quorvane_lock_error = function(e) "try again later")}
\itemize{
  \item A wrong argument names the argument, for example
    \dQuote{`db_path` must be a file path (a single string) or an RSQLite
    connection to a file, not a number.}
  \item A missing table or column lists what exists and, when one name is
    close (by edit distance, at most half of its letters differ), suggests it:
    \dQuote{source table 'contrcts' not found in '<path>' (tables: contracts,
    ...); did you mean 'contracts'?}, \dQuote{source table 'contracts' has no
    column 'frist_day' (columns: id, first_day, last_day, ...); did you mean
    'first_day'?}; the same for a missing \code{id}.
  \item \dQuote{out_table 'x' already exists; use overwrite = TRUE to replace
    it or append = TRUE to add to it.}, and with \code{append = TRUE}
    \dQuote{out_table 'x' has other columns than this call writes: (...)
    instead of (...); ...}, both before anything changes.
  \item \dQuote{[expand_table] Could not open SQLite database '<path>'.}: the
    file does not exist or cannot be opened; \dQuote{[expand_table] Could not
    read the tables of '<path>' (...)}: it is no SQLite database, or locked.
  \item \dQuote{[expand_table] '<path>' is in use by another SQLite connection
    in this R session ...}, and \dQuote{[expand_table] '<path>' is open in WAL
    mode through another SQLite library in this R session ...}: see
    \sQuote{Open connections}.
  \item \code{quorvane_size_error}: \dQuote{[expand_table] the run would
    write more than max_rows = <n> rows; nothing was changed.}
  \item Values the run cannot expand, before anything changes:
    \dQuote{the range bound '2024-01-05 10:00' in column 'first_day' of the
    source row with id 8 is neither a number nor a date in the form
    YYYY-MM-DD; a view that selects date(first_day) cuts date-times to their
    days; nothing was changed.}; \dQuote{the value 'abc' of expansion column
    'amount' in the source row with id 3 is not a number; nothing was
    changed.}; with \code{"rows"},
    \dQuote{id 'C-001' in column 'id' is not a whole number, and method =
    "rows" reads ids as whole numbers; method = "bulk" keeps them exactly.
    Nothing was changed.}
  \item A source with rows of which none expands (NULL bounds, last
    positions before first ones) is a source error that counts them,
    \dQuote{the source has 2 rows and none of them expands (...); nothing was
    changed.}; an empty source gives an empty table.
  \item \dQuote{[expand_table] copy type '<type>' has an ON CONFLICT clause,
    ...}, \dQuote{[expand_table] out_table 'notes' is a virtual table ...} and
    \dQuote{[expand_table] out_table 'notes_data' is a shadow table of the
    virtual table 'notes' ...}, before anything changes.
  \item With \code{method = "rows"}, \dQuote{copy column 'x' holds BLOB values,
    which the expansion cannot copy; select hex(x) in a view to copy them as
    text. ...}, before anything changes (\code{method = "bulk"} copies them).
  \item An R error raised while the run prints or asks R whether the user
    interrupted (a time limit of \code{setTimeLimit()}, a sink that cannot be
    written) ends the run, rolled back, with that error, which
    \code{tryCatch(error = )} sees; an interrupt ends it as an interrupt. A
    failure in cli's progress bar only drops the bar, with a note, and the
    run goes on.
  \item The run's own errors begin with \dQuote{[expand_table]}, say which
    step failed (the source query, the output table, an insert, a lock that
    was not released, the commit) and that nothing was changed.
}
}
\section{Warning}{
A run that committed but skipped something ends with one R warning that
begins with \dQuote{[expand_table]}: \dQuote{<k> of <n> attempted rows were not
inserted} for inserts that failed for their own row; \dQuote{the source query
failed: <reason>} for a source that failed while its rows were read (the rows
inserted until then are kept); \dQuote{<n> source rows with a NULL range bound
were skipped}; \dQuote{<n> source rows have a last position before their first
and were skipped}; \dQuote{<n> source rows have range bounds that are not whole
numbers (first: source row <id>, '<text>'); they were read by their leading
digits}, the first such row in the order of the expansion; \dQuote{the old
output table's index 'i' and trigger 't' were dropped with it};
\dQuote{foreign keys of table 'c' referred to the old output table and now
refer to the new one}; and, with \code{method = "rows"}, \dQuote{<n> values of
copy column '<name>' have more than 15 significant digits and were stored
rounded to 15}, \dQuote{... are infinite and were stored as the text 'Inf' or
'-Inf'}, \dQuote{... hold a NUL character and were stored cut at it} and
\dQuote{<n> values of expansion column '<name>' have more than 15 significant
digits and were read rounded to 15}, each pointing to \code{method = "bulk"}.
The parts are joined by semicolons. When \code{verbose = FALSE}, the
warning then shows, after \dQuote{First reports:}, the first three failed
inserts or skipped rows as the log would show them; with \code{verbose =
TRUE} the log lines before it show the first 10, then how many more there
were. The warning is a condition of class \code{quorvane_warning}.
}
\section{Methods}{
\code{"rows"} reads every source value as text and inserts one output row at a
time. \code{"bulk"} reads the source values as SQLite stores them. When the
first few thousand source rows have short ranges (16 positions or fewer on
average), SQLite does the whole expansion in one \code{INSERT ... SELECT}
over the source and the package's table-valued function
\code{quorvane_positions}, which it registers on the run's connection only;
otherwise, and wherever a copy type has a constraint (one statement would stop
at the first failure), it writes all positions of a source row (up to 64 at a
time) with one statement, and short ranges (up to 4 positions) of many source
rows together. It is about two to three times as fast, for single positions
as for long ranges.

Both give the same table: the same ids, \code{rid}s, positions and copy
values with the same storage classes, the same expansion values, the same
count, warnings, errors and log lines, and the same atomic replacement of
the output table. With \code{verbose = TRUE}, \code{"rows"} prints its
insert statement, and \code{"bulk"} its insert in its one-row form and, at
the end, how many statements of several rows it prepared (or, where SQLite
does the whole expansion, its one statement). They differ only where
reading values as text loses information, and there \code{"bulk"} copies the source exactly: REAL values
of more than 15 significant digits (copied and divided exactly; \code{"rows"}
reads them rounded to 15 digits and says so in its warning), BLOB values
(copied intact; a BLOB copy value is an error with \code{"rows"}, before
anything changes) and copy columns
without a declared type (they keep the source's storage class; \code{"rows"}
stores text), infinite REAL copy values and TEXT copy values with a NUL
character. Range bounds and source ids follow the same rules in both: a whole
REAL bound counts as its number, any other REAL or TEXT bound by its leading
digits.

\code{"bulk"}, the default, is the one for speed and for exact copies of
such values; \code{"rows"} stays for a later step that relies on the text
form that it stores.
}

\value{
Invisibly, the number of output rows written (the positions attempted less
the inserts that failed), as an integer vector of length 1, or a double
beyond the range of R's integers.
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

  # The idle connection may stand for its file.
  expand_table(con, "contracts", "days", "first_day", "last_day", "day",
               copy_cols = "region", exp_cols = "amount")
  print(DBI::dbReadTable(con, "days"))

  # Dates: R's Date columns, declared DATE, expanded to days and read back
  # as Date by a connection with extended_types (which needs hms).
  if (requireNamespace("hms", quietly = TRUE)) {
    dates <- DBI::dbConnect(RSQLite::SQLite(), path, extended_types = TRUE)
    DBI::dbWriteTable(dates, "stays", data.frame(
      id = c("A-1", "B-2"), arrived = as.Date(c("2024-02-27", "2024-03-01")),
      left = as.Date(c("2024-03-01", "2024-03-02")), cost = c(400, 50)
    ), overwrite = TRUE)
    expand_table(dates, "stays", "stay_days", "arrived", "left", "day",
                 exp_cols = "cost", method = "bulk")
    days <- DBI::dbReadTable(dates, "stay_days")
    print(days)
    print(tapply(days$cost, days$day, sum))
    DBI::dbDisconnect(dates)
  }

  DBI::dbDisconnect(con)
  unlink(path)
}
}
