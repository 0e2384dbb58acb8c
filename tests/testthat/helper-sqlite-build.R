# The SQLite library that the package is built with. The test command builds
# it also against SQLite amalgamations and names their compile options in
# QUORVANE_SQLITE_OPTIONS; without it the library is the system's, as a
# distribution builds it, with SQLite's default limits.
sqlite_build_has <- function(option) {
  grepl(option, Sys.getenv("QUORVANE_SQLITE_OPTIONS"), fixed = TRUE)
}

package_sqlite_version <- function() .Call("sqlite_library_version", PACKAGE = "quorvane")

# Twenty terms per compound SELECT instead of 500: the bulk writer's chunks
# hold as many rows, and it prepares other statements.
low_compound_limit <- function() sqlite_build_has("SQLITE_MAX_COMPOUND_SELECT=20")

# Generated columns came with 3.31: an older SQLite cannot read a schema that has them.
skip_without_generated_columns <- function() {
  skip_if(package_sqlite_version() < 3031000, "SQLite before 3.31 has no generated columns")
}

# JSON functions are built in from 3.38 on; before only where the build asks for them.
has_json <- function() {
  package_sqlite_version() >= 3038000 || !nzchar(Sys.getenv("QUORVANE_SQLITE_OPTIONS")) ||
    sqlite_build_has("SQLITE_ENABLE_JSON1")
}

# Where the SQLite versions that the test command builds with (3.29, the
# system's 3.40, 3.53) differ, and no closer version is known: newer than 3.40
# adds a hint to "no such column" for a double-quoted name and reports a
# view's untyped column as BLOB; 3.29 refuses BEGIN IMMEDIATE on a file it
# opened read-only, where 3.40 refuses the first write.
newer_than_3_40 <- function() package_sqlite_version() >= 3041000
older_than_3_40 <- function() package_sqlite_version() < 3040000

# The significant digits of the text that the package's SQLite gives a REAL:
# 15, or 17 (as many as give the double back) in newer versions. Read through
# the rows method, which writes a REAL copy value through its text.
real_text_digits <- function() {
  path <- local_db(c("CREATE TABLE src (id INTEGER, b INTEGER, e INTEGER, x REAL, amt REAL)",
                     "INSERT INTO src VALUES (1, 1, 1, 0.1 + 0.2, 1)"))
  suppressWarnings(expand(path, method = "rows", copy_types = "REAL"))
  if (identical(read_sql(path, "SELECT x FROM out")$x, 0.1 + 0.2)) 17 else 15
}

skip_if_reals_keep_their_digits <- function() {
  skip_if(real_text_digits() == 17,
          "this SQLite writes a REAL as text with 17 digits: the rows method loses none")
}
