#!/usr/bin/env bash
# Counts the instructions of expand_table() and of the row-by-row floor on the
# same source with callgrind: repeatable where wall-clock times are not (a
# shared machine), and it shows where the time goes. Called by
# `scripts/bench --profile [SOURCE_ROWS]` after the build; default 25000 rows.
set -euo pipefail
bench="$1"; bin="$2"; work="$3"; rows="${4:-25000}"
mkdir -p "$work"
src="$work/source_$rows.sqlite"
[ -f "$src" ] || Rscript "$bench/generate.R" "$src" "$rows" >/dev/null
cp "$src" "$work/profile_floor.sqlite"
cp "$src" "$work/profile_quorvane.sqlite"
valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.floor" --toggle-collect=main \
  "$bin/floor" "$work/profile_floor.sqlite" >/dev/null 2>"$work/callgrind.floor.log"
R -d "valgrind --tool=callgrind --callgrind-out-file=$work/callgrind.quorvane --toggle-collect=expand_table" \
  --vanilla --slave -f "$bench/quorvane.R" --args "$bench" "$work/profile_quorvane.sqlite" \
  >/dev/null 2>"$work/callgrind.quorvane.log"
rm -f "$work/profile_floor.sqlite" "$work/profile_quorvane.sqlite"
total() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'; }
floor_ir=$(total "$work/callgrind.floor")
quorvane_ir=$(total "$work/callgrind.quorvane")
echo "Instructions, $rows source rows (callgrind; floor: main, quorvane: the expand_table call):"
own_ir=$(callgrind_annotate --auto=no "$work/callgrind.quorvane" 2>/dev/null |
  awk '/quorvane\.so\]$/ {gsub(",", "", $1); n += $1} END {print n + 0}')
printf "  floor     %15d\n  quorvane  %15d   (%.3fx the floor)\n" "$floor_ir" "$quorvane_ir" \
  "$(echo "$quorvane_ir / $floor_ir" | bc -l)"
printf "  of which in quorvane's own code (quorvane.so): %d (%.1f%%)\n" "$own_ir" \
  "$(echo "100 * $own_ir / $quorvane_ir" | bc -l)"
echo
echo "expand_table(), functions with the most instructions of their own:"
callgrind_annotate --auto=no "$work/callgrind.quorvane" 2>/dev/null |
  sed -n '/file:function/,$p' | sed -n '3,22p' | sed -E 's# \[[^]]*\]$##; s#^#  #'
echo
echo "Inclusive: the INSERT steps, the binds, the source rows' text, quorvane's own code:"
callgrind_annotate --inclusive=yes --auto=no "$work/callgrind.quorvane" 2>/dev/null |
  sed -n '/file:function/,$p' |
  grep -E ':(sqlite3_step|sqlite3_bind_int64|sqlite3_reset|sqlite3_column_text|sqlite3_mutex_enter|sqlite3Malloc|sqlite3_free) |expand_row' |
  sed -E 's# \[[^]]*\]$##; s#^#  #'
echo "Callgrind files: $work/callgrind.floor, $work/callgrind.quorvane (callgrind_annotate)"
