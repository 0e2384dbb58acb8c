# The run needs SQLite 3.29 or later. The headers were checked when the package
# was built; the library loaded now may be another, older one.
.onLoad <- function(libname, pkgname) {
  check_sqlite_version(.Call(C_sqlite_library_version))
}

# Stops, unless version (as sqlite3_libversion_number() gives it) is 3.29 or later.
check_sqlite_version <- function(version) {
  if (version < 3029000L) {
    stop(sprintf(paste("quorvane needs SQLite 3.29.0 or later, but the SQLite library loaded is",
                       "%d.%d.%d: install a newer SQLite and reinstall quorvane."),
                 version %/% 1000000L, version %/% 1000L %% 1000L, version %% 1000L),
         call. = FALSE)
  }
  invisible(version)
}
