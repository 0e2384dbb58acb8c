#!/usr/bin/env bash
# The generate_series variant (sql/series.sql) in the sqlite3 shell, whose
# series function is built in: the same SQL on the system's SQLite library,
# the one the package and the C programs use, where RSQLite (series.R) brings
# a build of its own. Synchronous off, like sql_variant.
# Usage: series_shell.sh BENCH_DIR DB_PATH
# Prints: RESULT seconds=... peak_kb=...   (the shell's run, and its VmHWM)
set -euo pipefail
bench="$1"; db="$2"
peak="$(mktemp)"
trap 'rm -f "$peak"' EXIT
started="$(date +%s.%N)"
{ echo "PRAGMA synchronous=0;"; cat "$bench/sql/series.sql";
  echo "PRAGMA synchronous=2;"; echo "PRAGMA journal_mode= DELETE;"; } |
  /usr/bin/time -f "%M" -o "$peak" sqlite3 -bail "$db" >/dev/null
ended="$(date +%s.%N)"
echo "RESULT seconds=$(echo "$ended - $started" | bc) peak_kb=$(tail -n 1 "$peak")"
