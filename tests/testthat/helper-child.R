# Child R processes, for faults that the test's own process must not suffer or
# cannot make itself: a kill, an interrupt, a crash, a lock held by another
# program. A child runs one function, loads the package from this process's
# library paths (which also holds under R CMD check) and reports through files
# in a folder of its own.

# The fault tests need real processes and real time; under valgrind neither is
# what it would be, and the children would not be checked anyway.
skip_under_valgrind <- function() {
  skip_if(nzchar(Sys.getenv("QUORVANE_VALGRIND")), "a fault test, not run under valgrind")
}

# Starts fun(...) in a new Rscript and returns at once. fun is sent without
# its environment, so it must name everything it uses; its value is returned by
# wait_child. prefix goes in front of the command (for example setpriv).
# The child is killed, if still running, when the calling test ends.
start_child <- function(fun, ..., prefix = character(), env = parent.frame()) {
  # The children's shell, signals and /proc are Linux's, and the fault tests
  # take seconds: CRAN's run and other systems go without them.
  skip_on_cran()
  skip_on_os(c("windows", "mac", "solaris"))
  dir <- withr::local_tempdir(.local_envir = env)
  environment(fun) <- globalenv()
  saveRDS(list(fun = fun, args = list(...)), file.path(dir, "job.rds"))
  script <- file.path(dir, "child.R")
  writeLines(c(
    "dir <- commandArgs(TRUE)[1]",
    # Written under another name first, so that a reader never sees half of it.
    "writeLines(as.character(Sys.getpid()), file.path(dir, 'pid.part'))",
    "file.rename(file.path(dir, 'pid.part'), file.path(dir, 'pid'))",
    "job <- readRDS(file.path(dir, 'job.rds'))",
    "saveRDS(do.call(job$fun, job$args), file.path(dir, 'result.part'))",
    "file.rename(file.path(dir, 'result.part'), file.path(dir, 'result.rds'))"
  ), script)
  child <- list(dir = dir, status = file.path(dir, "status"))
  rscript <- shQuote(file.path(R.home("bin"), "Rscript"))
  # Its temporary files go into its folder, where a killed child leaves them
  # too; R CMD check's start-up file is not for it.
  command <- paste(c(
    paste0("R_LIBS=", shQuote(paste(.libPaths(), collapse = ":"))), "R_TESTS=",
    paste0("TMPDIR=", shQuote(dir)), prefix, rscript,
    "--vanilla", shQuote(script), shQuote(dir),
    ">", shQuote(file.path(dir, "out")), "2>", shQuote(file.path(dir, "err"))
  ), collapse = " ")
  # The shell waits for R and records how it ended; system() puts it in the background.
  system(paste0("(", command, "; echo $? >", shQuote(paste0(child$status, ".part")), "; mv ",
                shQuote(paste0(child$status, ".part")), " ", shQuote(child$status), ")"),
         wait = FALSE)
  wait_until(file.exists(file.path(dir, "pid")) || file.exists(child$status), 60,
             "the child to start")
  if (!file.exists(file.path(dir, "pid"))) stop("child failed to start: ", child_text(child, "err"))
  child$pid <- as.integer(readLines(file.path(dir, "pid")))
  withr::defer(if (!child_ended(child)) tools::pskill(child$pid, tools::SIGKILL), envir = env)
  child
}

child_ended <- function(child) file.exists(child$status)

child_text <- function(child, which) {
  path <- file.path(child$dir, which)
  if (file.exists(path)) paste(readLines(path, warn = FALSE), collapse = "\n") else ""
}

# How the child ended: its exit status (128 + n after signal n), the value of
# its function (NULL when it did not return), what it printed and wrote to stderr.
wait_child <- function(child, timeout = 120) {
  wait_until(child_ended(child), timeout, "the child to end")
  result <- file.path(child$dir, "result.rds")
  list(status = as.integer(readLines(child$status)),
       value = if (file.exists(result)) readRDS(result),
       out = child_text(child, "out"), err = child_text(child, "err"))
}

# Polls condition (an expression) every 10 ms; fails after timeout seconds.
wait_until <- function(condition, timeout, what) {
  condition <- substitute(condition)
  env <- parent.frame()
  deadline <- Sys.time() + timeout
  while (!eval(condition, env)) {
    if (Sys.time() > deadline) stop("timed out waiting for ", what)
    Sys.sleep(0.01)
  }
  invisible(TRUE)
}
