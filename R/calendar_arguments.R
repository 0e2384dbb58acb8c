# Checks of expand_table()'s and expansion_size()'s calendar arguments (unit,
# closed, window, days_col, digits), into the settings of the native run.

# Whole numbers that a position can be: finite, within 64 bits.
is_whole <- function(x) is.numeric(x) && all(is.finite(x) & x == trunc(x) & abs(x) < 2^63)

# ISO date texts 'YYYY-MM-DD' (years from -999999999 to 999999999, as the
# positions have them) as days after 1970-01-01; NA where a text names no day.
iso_days <- function(x) {
  parts <- regmatches(x, regexec("^(-?)([0-9]{4,9})-([0-9]{2})-([0-9]{2})$", x))
  vapply(parts, function(p) {
    if (length(p) == 0 || (nchar(p[[3]]) > 4 && startsWith(p[[3]], "0"))) return(NA_real_)
    year <- as.numeric(p[[3]]) * if (nzchar(p[[2]])) -1 else 1
    month <- as.integer(p[[4]])
    day <- as.integer(p[[5]])
    if (nzchar(p[[2]]) && year == 0) return(NA_real_)
    # R's dates are exact for the days of every year here: count from a year
    # that R writes as four digits, by whole 400-year eras of 146097 days.
    eras <- floor(year / 400)
    date <- as.Date(sprintf("%04d-%02d-%02d", as.integer(year - eras * 400) + 2000L, month, day),
                    format = "%Y-%m-%d", optional = TRUE)
    if (is.na(date) || as.integer(format(date, "%d")) != day) return(NA_real_)
    as.numeric(date) + (eras - 5) * 146097
  }, numeric(1))
}

# The window as two positions, and whether they are days.
window_bounds <- function(window, call) {
  if (is.null(window)) return(NULL)
  fail <- function() {
    argument_error(paste0("`window` must be `NULL` or two bounds, first <= last: numbers, ",
                          "`Date`s or ISO date texts ('YYYY-MM-DD'), not ", describe(window),
                          "."), call)
  }
  window <- as_text(window)
  if (length(window) != 2 || anyNA(window)) fail()
  if (inherits(window, "Date")) {
    bounds <- floor(as.numeric(window))
    dates <- TRUE
  } else if (is.character(window)) {
    bounds <- iso_days(window)
    dates <- TRUE
  } else if (is.numeric(window) && !is.object(window)) {
    bounds <- window
    dates <- FALSE
  } else {
    fail()
  }
  if (anyNA(bounds) || !is_whole(bounds) || bounds[[1]] > bounds[[2]]) fail()
  list(window = as.numeric(bounds), window_dates = dates)
}

digits_setting <- function(digits, call) {
  if (is.null(digits)) return(NULL)
  if (!(is.numeric(digits) && length(digits) == 1 && is_whole(digits) && digits >= 0 &&
        digits <= 15)) {
    argument_error(sprintf("`digits` must be `NULL` or a whole number from 0 to 15, not %s.",
                           describe(digits)), call)
  }
  list(digits = as.numeric(digits))
}

# The calendar's settings for the run's options.
calendar_options <- function(unit, closed, window, days_col, digits, call) {
  unit <- choice(unit, c("day", "week", "month", "quarter", "year"), "unit", call)
  closed <- choice(closed, c("both", "left", "right"), "closed", call)
  if (!is.null(days_col)) days_col <- enc2utf8(single_name(days_col, "days_col", call))
  settings <- c(list(unit = unit, closed = closed, days_col = days_col),
                window_bounds(window, call), digits_setting(digits, call))
  settings[!vapply(settings, is.null, logical(1))]
}

# The days column comes with the periods that have more days than one.
default_days_col <- function(unit) {
  if (is.character(unit) && length(unit) >= 1 && !identical(unit[[1]], "day")) "days"
}

max_rows_setting <- function(max_rows, call) {
  if (!(is.numeric(max_rows) && length(max_rows) == 1 && !is.na(max_rows) && max_rows >= 0 &&
        (is.infinite(max_rows) || max_rows == trunc(max_rows)))) {
    argument_error(sprintf("`max_rows` must be a whole number of rows or `Inf`, not %s.",
                           describe(max_rows)), call)
  }
  if (is.finite(max_rows)) list(max_rows = as.numeric(max_rows))
}
