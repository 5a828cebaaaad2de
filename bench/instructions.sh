#!/usr/bin/env bash
# Instructions per input byte of each benchmark row, Lorvex and iconv, counted by callgrind:
# repeatable where wall-clock times on a shared machine are not.
#
#   bench/instructions.sh [BENCH_BINARY] [ROW-FILTER] [MB]
#
# Each side of a row runs once under valgrind --tool=callgrind, which collects only inside the
# side's measured call (lorvex_side_run / iconv_side_run); input generation is not counted.
set -euo pipefail
bench=${1:-build-bench/bin/lorvex_bench}
filter=${2:-}
mb=${3:-4}
command -v valgrind >/dev/null || { echo "instructions.sh: valgrind is not installed" >&2; exit 1; }
[ -x "$bench" ] || { echo "instructions.sh: no $bench (run make bench first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(--size "$mb" --rtf-size "$mb" --extract-size "$mb")

# Row ids and byte counts from a plain --once run.
"$bench" "${sizes[@]}" --once ${filter:+--only "$filter"} >"$work/rows"

count() {  # side row-id -> instructions collected
  valgrind --tool=callgrind --callgrind-out-file="$work/out" --collect-atstart=no \
    --toggle-collect="$1" "$bench" "${sizes[@]}" --once --only "$2" >/dev/null 2>&1
  awk '/^(summary|totals):/ { print $2; exit }' "$work/out"
}

printf '| %-22s | %18s | %18s |\n' "Row" "Lorvex instr/byte" "iconv instr/byte"
printf '|%s|%s|%s|\n' "------------------------" "--------------------" "--------------------"
while read -r id lorvexBytes iconvBytes; do
  lorvexBytes=${lorvexBytes#lorvex_bytes=}
  iconvBytes=${iconvBytes#iconv_bytes=}
  lorvex=$(count lorvex_side_run "$id")
  lorvexPerByte=$(awk -v i="$lorvex" -v b="$lorvexBytes" 'BEGIN { printf "%.1f", i / b }')
  iconvPerByte=-
  if [ "$iconvBytes" != 0 ]; then
    iconv=$(count iconv_side_run "$id")
    iconvPerByte=$(awk -v i="$iconv" -v b="$iconvBytes" 'BEGIN { printf "%.1f", i / b }')
  fi
  printf '| %-22s | %18s | %18s |\n' "$id" "$lorvexPerByte" "$iconvPerByte"
done <"$work/rows"
