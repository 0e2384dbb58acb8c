# Peak resident set size of this R process (VmHWM), in kB.
peak_rss_kb <- function() {
  line <- grep("^VmHWM:", readLines("/proc/self/status"), value = TRUE)
  as.numeric(sub("^VmHWM:\\s*([0-9]+).*$", "\\1", line))
}
report <- function(seconds, rows = NA) {
  cat(sprintf("RESULT seconds=%.6f peak_kb=%.0f%s\n", seconds, peak_rss_kb(),
              if (is.na(rows)) "" else sprintf(" rows=%.0f", rows)))
}
