# An RSQLite connection keeps its own copy of the file's schema, which the run
# changed behind its back. SQLite notices the change (the schema cookie) only
# when a statement reads a table; a statement prepared from the stale copy
# gets its column names from it, and RSQLite reads them before the first step,
# which then re-reads the schema: the first read of a re-made output table
# would label its columns by the old ones. A read of sqlite_master renews the
# copy; "SELECT 1" or PRAGMA schema_version read no table and do not. As in
# connection_file(), a warning (a result still to fetch, which RSQLite would
# close) leaves the connection as it is.
refresh_schema <- function(con) {
  if (DBI::dbIsValid(con)) {
    tryCatch(DBI::dbGetQuery(con, "SELECT 1 FROM sqlite_master LIMIT 0"),
             warning = function(w) NULL)
  }
  invisible()
}
