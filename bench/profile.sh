#!/usr/bin/env bash
# Counts the instructions of expand_table() (each of its methods) and of the
# row-by-row floor with callgrind, at 1, 5, 25 and 200 positions per source
# row and on the two skewed mixes (see generate.R), with the same number of
# output rows; at one position per row also the plain-copy limit
# (sql/copy.sql, the whole of sql_variant's main). Repeatable where
# wall-clock times are not (a shared machine), and it shows where the time
# goes. Called by `scripts/bench --profile [OUTPUT_ROWS]` after the build;
# default 250000.
set -euo pipefail
bench="$1"; bin="$2"; work="$3"; rows="${4:-250000}"
shapes=(1 5 25 200 lognormal contracts)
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

# The source file of a shape, named as bench/run.R names it.
source_of() {
  case "$1" in
    [0-9]*) echo "$work/source_${rows}_rows_$1_positions.sqlite" ;;
    *) echo "$work/source_${rows}_rows_$1.sqlite" ;;
  esac
}

# One callgrind run: floor, the plain copy or a method of expand_table() on a
# fresh copy.
profile() {
  local shape="$1" name="$2" src
  src="$(source_of "$shape")"
  local db="$work/profile_${shape}_$name.sqlite" out="$work/callgrind.${shape}.$name"
  cp "$src" "$db"
  if [ "$name" = floor ]; then
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect=main \
      "$bin/floor" "$db" >/dev/null 2>"$out.log"
  elif [ "$name" = copy ]; then
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect=main \
      "$bin/sql_variant" "$db" "$bench/sql/copy.sql" >/dev/null 2>"$out.log"
  else
    R -d "valgrind --tool=callgrind --callgrind-out-file=$out --toggle-collect=expand_table_with" \
      --vanilla --slave -f "$bench/quorvane.R" --args "$bench" "$db" \
      $(method_flag "$name") $progress_flag >/dev/null 2>"$out.log"
  fi
  rm -f "$db"
}

pids=()
names_of() { if [ "$1" = 1 ]; then echo floor copy "${methods[@]}"; else echo floor "${methods[@]}"; fi; }
for shape in "${shapes[@]}"; do
  src="$(source_of "$shape")"
  [ -f "$src" ] || Rscript "$bench/generate.R" "$src" "$rows" "$shape" >/dev/null
done
# Instruction counts do not depend on what else runs: the runs go in
# parallel, four at a time on a shared machine.
for shape in "${shapes[@]}"; do
  for name in $(names_of "$shape"); do
    while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n; done
    profile "$shape" "$name" &
    pids+=($!)
  done
done
for pid in "${pids[@]}"; do wait "$pid"; done

total() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); n = $1} END {printf "%.0f\n", n}'; }
own() {
  callgrind_annotate --auto=no "$1" 2>/dev/null |
    awk '/quorvane\.so\]$/ {gsub(",", "", $1); n += $1} END {printf "%.0f\n", n}'
}
echo "Instructions at $rows output rows (callgrind; floor and copy: main, quorvane: the call of its .Call routine expand_table_with):"
printf "  %-10s %-6s %15s %10s %10s %15s\n" "pos/row" "name" "instructions" "vs floor" "vs copy" "in quorvane.so"
for shape in "${shapes[@]}"; do
  floor_ir=$(total "$work/callgrind.$shape.floor")
  copy_ir=""
  [ "$shape" = 1 ] && copy_ir=$(total "$work/callgrind.$shape.copy")
  printf "  %-10s %-6s %15d %10s %10s %15s\n" "$shape" floor "$floor_ir" "1.000x" "-" "-"
  for name in $(names_of "$shape"); do
    [ "$name" = floor ] && continue
    file="$work/callgrind.$shape.$name"
    ir=$(total "$file")
    if [ "${ir:-0}" -eq 0 ]; then
      printf "  %-10s %-6s   nothing collected (see %s.log)\n" "$shape" "$name" "$file"
      continue
    fi
    vs_copy="-"
    [ -n "$copy_ir" ] && vs_copy="$(printf "%.3fx" "$(echo "$ir / $copy_ir" | bc -l)")"
    share="-"
    [ "$name" != copy ] && share="$(printf "%.1f%%" "$(echo "100 * $(own "$file") / $ir" | bc -l)")"
    printf "  %-10s %-6s %15d %9.3fx %10s %15s\n" "$shape" "$name" "$ir" \
      "$(echo "$ir / $floor_ir" | bc -l)" "$vs_copy" "$share"
  done
done
for name in "${methods[@]}"; do
  echo
  echo "expand_table(), method $name, 25 positions per row: functions with the most instructions of their own:"
  callgrind_annotate --auto=no "$work/callgrind.25.$name" 2>/dev/null |
    sed -n '/file:function/,$p' | sed -n '3,17p' | sed -E 's# \[[^]]*\]$##; s#^#  #'
done
echo "Callgrind files: $work/callgrind.SHAPE.NAME (callgrind_annotate)"
