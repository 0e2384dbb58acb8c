# The conditions of expand_table() carry classes, so that tryCatch() can tell
# them apart: "quorvane_error", with "quorvane_argument_error",
# "quorvane_lock_error", "quorvane_in_use_error" or "quorvane_source_error"
# before it where the kind is known, and "quorvane_warning". The native
# routines raise them without a call; with_call() gives them the caller's.

argument_error <- function(message, call) {
  stop(errorCondition(message, class = c("quorvane_argument_error", "quorvane_error"),
                      call = call))
}

with_call <- function(call, expr) {
  withCallingHandlers(
    tryCatch(expr, quorvane_error = function(e) {
      e$call <- call
      stop(e)
    }),
    quorvane_warning = function(w) {
      w$call <- call
      warning(w)
      invokeRestart("muffleWarning")
    }
  )
}
