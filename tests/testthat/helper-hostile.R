# Argument vectors for .Call("expand_table", ...) that no caller should send.
# Both functions name only base R, so that a child R can run them.

# Every kind of R value in every argument, lengths 0 to 7, and texts that are
# hard on SQL, on C strings and on format strings in every name; the other
# arguments are those of a working call on path. A list of argument lists.
hostile_calls <- function(path) {
  strings <- c(NA, "", strrep("n", 1e5), strrep("\u00e9", 5e4), "\"", "'", "a\"b\"\"c",
               "x'); DROP TABLE src; --", " ", " x", "x ", "%s%n%d%%%", "\n", "a\nb", "\t",
               "\u00e9\u20ac\U0001F600", iconv("caf\u00e9", "UTF-8", "latin1"),
               rawToChar(as.raw(c(0xff, 0xfe))), "src", "SRC", "id", "rid", "pos", "out",
               "sqlite_master", "b", "e", "x", "amt", "TEXT", "INTEGER) --", "VARCHAR(20)")
  valid <- list(c(path, "src", "out", "b", "e", "pos"), "x", "TEXT", "amt", 1L)
  with_argument <- function(i, value) {
    args <- valid
    args[i] <- list(value)
    args
  }
  set.seed(6)
  some_strings <- function(n) sample(strings, n, replace = TRUE)
  vectors <- list(
    logical = function(n) rep(c(TRUE, NA, FALSE), length.out = n),
    integer = function(n) rep(c(1L, NA, -2147483647L, 0L), length.out = n),
    double = function(n) rep(c(1, NaN, -Inf, 1e308), length.out = n),
    complex = function(n) rep(1i, n),
    character = some_strings,
    raw = function(n) as.raw(seq_len(n)),
    list = function(n) as.list(some_strings(n)),
    expression = function(n) as.expression(as.list(seq_len(n)))
  )
  others <- list(NULL, quote(x), quote(f(x)), pairlist(1, "a"), function(x) x, sum, `if`,
                 globalenv(), new.env(), getNativeSymbolInfo("expand_table", "quorvane")$address,
                 methods::getClass("numeric"), factor(c("x", "y")), 1:6,
                 matrix(c(path, "src", "out", "b", "e", "pos"), 2),
                 structure(c(path, "src", "out", "b", "e", "pos"), names = letters[1:6]))
  values <- c(others, unlist(lapply(vectors, function(make) lapply(0:7, make)), recursive = FALSE))
  calls <- unlist(lapply(seq_along(valid), function(i) {
    lapply(values, function(value) with_argument(i, value))
  }), recursive = FALSE)

  # Odd texts in each name, with verbose output, so that they are printed too.
  for (i in 1:6) {
    for (text in strings) {
      params <- valid[[1]]
      params[i] <- text
      calls <- c(calls, list(c(list(params), valid[2:4], list(1L))))
    }
  }
  for (n in 0:7) {
    for (draw in 1:3) {
      copies <- some_strings(n)
      calls <- c(calls, list(
        list(valid[[1]], copies, rep("TEXT", n), "amt", 1L),
        list(valid[[1]], rep("x", n), copies, "amt", 1L),
        list(valid[[1]], "x", "TEXT", some_strings(n), 1L),
        list(valid[[1]], copies, some_strings(n), some_strings(n), 1L)
      ))
    }
  }
  calls
}

# Runs each call, quietly; "value" for a result that is one count, "error"
# for an R error, "odd value" for anything else.
try_calls <- function(calls) {
  vapply(calls, function(args) {
    tryCatch(withCallingHandlers({
      utils::capture.output(value <- do.call(.Call, c(list("expand_table"), args,
                                                        list(PACKAGE = "quorvane"))))
      if (is.numeric(value) && length(value) == 1 && isTRUE(value >= 0)) "value" else "odd value"
    }, warning = function(w) invokeRestart("muffleWarning")), error = function(e) "error")
  }, "")
}
