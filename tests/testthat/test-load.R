test_that("loading refuses an SQLite library older than 3.29", {
  cases <- list(list(3028000L, "3.28.0"), list(3008011L, "3.8.11"), list(3028999L, "3.28.999"))
  for (case in cases) {
    expect_error(quorvane:::check_sqlite_version(case[[1]]),
                 paste0("quorvane needs SQLite 3.29.0 or later, but the SQLite library loaded is ",
                        case[[2]], ": install a newer SQLite and reinstall quorvane."),
                 fixed = TRUE)
  }
  for (version in c(3029000L, 3045001L)) {
    expect_identical(quorvane:::check_sqlite_version(version), version)
  }
  # The library loaded now passed the check, which read its real version.
  expect_gte(.Call("sqlite_library_version", PACKAGE = "quorvane"), 3029000L)
})

test_that("the library exports its four functions under their plain names", {
  nm <- Sys.which("nm")
  skip_if(!nzchar(nm), "no nm to list the library's symbols")
  library_path <- getLoadedDLLs()[["quorvane"]][["path"]]
  symbols <- system2(nm, c("-D", "--defined-only", shQuote(library_path)), stdout = TRUE)
  names <- sub("^.* ", "", symbols)
  for (name in c("expand_table", "expand_callback", "create_output_table",
                 "prepare_insert_statement")) {
    expect_true(name %in% names, info = name)
  }
})
