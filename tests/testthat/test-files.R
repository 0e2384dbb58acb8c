# Every file and folder under dir, with its mode and content.
file_snapshot <- function(dir) {
  paths <- list.files(dir, recursive = TRUE, include.dirs = TRUE, all.files = TRUE)
  full <- file.path(dir, paths)
  md5 <- rep("", length(full))
  files <- !dir.exists(full)
  md5[files] <- tools::md5sum(full[files])
  data.frame(path = paths, mode = as.character(file.mode(full)), md5 = md5)
}

user_database <- function(path, with_output = TRUE) {
  run_sql(path, c("CREATE TABLE src (id, b, e, x, amt)", "INSERT INTO src VALUES (1, 1, 2, 'x', 2)",
                  if (with_output) "CREATE TABLE out (kept)"))
  path
}

# The R error of one call on each path (or "no error").
expansion_errors <- function(paths) {
  vapply(paths, function(path) tryCatch({
    utils::capture.output(quorvane::expand_table(path, "src", "out", "b", "e", "pos", "x", "TEXT",
                                                  "amt", overwrite = TRUE))
    "no error"
  }, error = conditionMessage), "", USE.NAMES = FALSE)
}

# What the R function's look at the file's tables says.
not_a_database <- function(path) {
  paste0("[expand_table] Could not read the tables of '", path, "' (file is not a database)")
}


test_that("a file that is no database, a folder or a missing folder gives an R error and changes no file", {
  dir <- withr::local_tempdir()
  user_database(file.path(dir, "user.sqlite"))
  text <- file.path(dir, "notes.sqlite")
  writeLines(rep("These are notes, not an SQLite database.", 20), text)
  random <- file.path(dir, "random.sqlite")
  set.seed(6)
  writeBin(as.raw(sample(0:255, 4096, replace = TRUE)), random)
  folder <- file.path(dir, "folder")
  dir.create(folder)
  writeLines("kept", file.path(folder, "inside.txt"))
  missing_folder <- file.path(dir, "missing", "db.sqlite")
  cases <- list(
    list(path = text, error = not_a_database(text)),
    list(path = random, error = not_a_database(random)),
    list(path = folder, error = cannot_open(folder)),
    list(path = missing_folder, error = cannot_open(missing_folder))
  )
  before <- file_snapshot(dir)
  errors <- expansion_errors(vapply(cases, `[[`, "", "path"))
  for (i in seq_along(cases)) expect_equal(errors[[i]], cases[[i]]$error, info = cases[[i]]$path)
  expect_equal(file_snapshot(dir), before)
})

test_that("a read-only database or folder gives an R error and the file stays as it was", {
  skip_under_valgrind()
  dir <- withr::local_tempdir()
  read_only <- user_database(file.path(dir, "read-only.sqlite"))
  read_only_without_out <- user_database(file.path(dir, "read-only-without-out.sqlite"), FALSE)
  Sys.chmod(c(read_only, read_only_without_out), "444")
  dir.create(file.path(dir, "read-only folder"))
  in_read_only_folder <- user_database(file.path(dir, "read-only folder", "db.sqlite"))
  Sys.chmod(file.path(dir, "read-only folder"), "555")
  withr::defer(Sys.chmod(file.path(dir, "read-only folder"), "755"))
  drop_error <- paste("[expand_table] Drop table error! (attempt to write a readonly database);",
                      "nothing was changed.")
  begin_error <- "[expand_table] Begin transaction error! (attempt to write a readonly database)"
  cases <- list(
    list(path = read_only, error = if (older_than_3_40()) begin_error else drop_error),
    list(path = read_only_without_out, error = if (older_than_3_40()) begin_error else
           "[expand_table] Create table error! (attempt to write a readonly database)"),
    # No rollback journal can be made beside the file.
    list(path = in_read_only_folder, error = drop_error)
  )
  before <- file_snapshot(dir)
  # root may write whatever it likes; without that power it meets the modes
  # as a user does, in a child R.
  root <- Sys.info()[["effective_user"]] == "root"
  child <- start_child(expansion_errors, vapply(cases, `[[`, "", "path"),
                       prefix = if (root) c("setpriv", "--bounding-set", "-dac_override"))
  ended <- wait_child(child)
  expect_equal(ended$status, 0L, info = ended$err)
  for (i in seq_along(cases)) {
    expect_equal(ended$value[[i]], cases[[i]]$error, info = cases[[i]]$path)
  }
  expect_equal(file_snapshot(dir), before)
})
