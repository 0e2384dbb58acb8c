#!/usr/bin/env bash
# Counts the instructions of expand_table() (each of its methods) and of the
# row-by-row floor with callgrind, at 1, 25 and 200 positions per source row
# with the same number of output rows: repeatable where wall-clock times are
# not (a shared machine), and it shows where the time goes. Called by
# `scripts/bench --profile [OUTPUT_ROWS]` after the build; default 250000.
set -euo pipefail
bench="$1"; bin="$2"; work="$3"; rows="${4:-250000}"
lengths=(1 25 200)
mkdir -p "$work"
methods=(rows)
if Rscript -e 'q(status = !"method" %in% names(formals(quorvane::expand_table)))'; then
  methods=(rows bulk)
fi
progress_flag=""
if Rscript -e 'q(status = !"progress" %in% names(formals(quorvane::expand_table)))'; then
  progress_flag="progress=FALSE"
fi
method_flag() { [ ${#methods[@]} -gt 1 ] && echo "method=$1" || true; }

# One callgrind run: floor or a method of expand_table() on a fresh copy.
profile() {
  local length="$1" name="$2" src="$work/source_${rows}_rows_${length}_positions.sqlite"
  local db="$work/profile_${length}_$name.sqlite" out="$work/callgrind.${length}.$name"
  cp "$src" "$db"
  if [ "$name" = floor ]; then
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect=main \
      "$bin/floor" "$db" >/dev/null 2>"$out.log"
  else
    R -d "valgrind --tool=callgrind --callgrind-out-file=$out --toggle-collect=expand_table_with" \
      --vanilla --slave -f "$bench/quorvane.R" --args "$bench" "$db" \
      $(method_flag "$name") $progress_flag >/dev/null 2>"$out.log"
  fi
  rm -f "$db"
}

pids=()
for length in "${lengths[@]}"; do
  src="$work/source_${rows}_rows_${length}_positions.sqlite"
  [ -f "$src" ] || Rscript "$bench/generate.R" "$src" "$rows" "$length" >/dev/null
  # Instruction counts do not depend on what else runs: the runs go in parallel.
  for name in floor "${methods[@]}"; do
    profile "$length" "$name" &
    pids+=($!)
  done
done
for pid in "${pids[@]}"; do wait "$pid"; done

total() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); n = $1} END {printf "%.0f\n", n}'; }
own() {
  callgrind_annotate --auto=no "$1" 2>/dev/null |
    awk '/quorvane\.so\]$/ {gsub(",", "", $1); n += $1} END {printf "%.0f\n", n}'
}
echo "Instructions at $rows output rows (callgrind; floor: main, quorvane: the call of its .Call routine expand_table_with):"
printf "  %-8s %-6s %15s %10s %12s\n" "pos/row" "name" "instructions" "vs floor" "in quorvane.so"
for length in "${lengths[@]}"; do
  floor_ir=$(total "$work/callgrind.$length.floor")
  printf "  %-8s %-6s %15d %10s %12s\n" "$length" floor "$floor_ir" "1.000x" "-"
  for name in "${methods[@]}"; do
    file="$work/callgrind.$length.$name"
    ir=$(total "$file")
    if [ "${ir:-0}" -eq 0 ]; then
      printf "  %-8s %-6s   nothing collected inside expand_table_with (see %s.log)\n" "$length" "$name" "$file"
      continue
    fi
    printf "  %-8s %-6s %15d %9.3fx %11.1f%%\n" "$length" "$name" "$ir" \
      "$(echo "$ir / $floor_ir" | bc -l)" "$(echo "100 * $(own "$file") / $ir" | bc -l)"
  done
done
for name in "${methods[@]}"; do
  echo
  echo "expand_table(), method $name, 25 positions per row: functions with the most instructions of their own:"
  callgrind_annotate --auto=no "$work/callgrind.25.$name" 2>/dev/null |
    sed -n '/file:function/,$p' | sed -n '3,17p' | sed -E 's# \[[^]]*\]$##; s#^#  #'
done
echo "Callgrind files: $work/callgrind.LENGTH.NAME (callgrind_annotate)"
