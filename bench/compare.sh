#!/usr/bin/env bash
# The lorvex command against the iconv command as whole processes, on the benchmark's generated
# inputs written as files: median wall time and peak memory (/usr/bin/time -v) of several runs.
#
#   bench/compare.sh [BUILD_DIR] [RUNS] [TEXT_MB] [DOC_MB] [BIG_MB]
#
# The last rows convert a document of BIG_MB (default 1024; 0 skips them) and one of 10 MB, to
# show that peak memory stays flat and the cost per MB stays the same as documents grow.
set -euo pipefail
build=${1:-build-bench}
runs=${2:-3}
textMb=${3:-64}
docMb=${4:-50}
bigMb=${5:-1024}
bench=$build/bin/lorvex_bench
lorvex=$build/bin/lorvex
[ -x "$bench" ] && [ -x "$lorvex" ] || { echo "compare.sh: build $build first (make bench)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "compare.sh: needs /usr/bin/time (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/lorvex-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$bench" --size "$textMb" --rtf-size "$docMb" --extract-size 30 --write-inputs "$work"

# Runs a command $runs times; prints "median-seconds median-peak-KiB".
measure() {
  local i
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -v "$@" 2>"$work/time" >/dev/null
    awk '/Elapsed \(wall clock\)/ { n = split($NF, t, ":"); s = 0;
                                    for (k = 1; k <= n; k++) s = s * 60 + t[k]; e = s }
         /Maximum resident set size/ { m = $NF }
         END { print e, m }' "$work/time"
  done | sort -n | awk '{ e[NR] = $1; m[NR] = $2 } END { print e[int((NR + 1) / 2)], m[int((NR + 1) / 2)] }'
}

size() { stat -c %s "$1"; }

printf '| %-46s | %9s | %9s | %10s | %9s | %10s | %8s |\n' "Command" "MB" "lorvex s" "lorvex MiB" \
  "iconv s" "iconv MiB" "x iconv"
printf '|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..48})" "-----------" "-----------" \
  "------------" "-----------" "------------" "----------"

row() {  # title input lorvex-args... -- iconv-args...
  local title=$1 input=$2
  shift 2
  local lorvexArgs=() iconvArgs=()
  while [ "$1" != -- ]; do lorvexArgs+=("$1"); shift; done
  shift
  iconvArgs=("$@")
  read -r le lm < <(measure "$lorvex" "${lorvexArgs[@]}")
  local mb
  mb=$(awk -v b="$(size "$input")" 'BEGIN { printf "%.1f", b / 1e6 }')
  if [ ${#iconvArgs[@]} -gt 0 ]; then
    read -r ie im < <(measure iconv "${iconvArgs[@]}")
    printf '| %-46s | %9s | %9s | %10.1f | %9s | %10.1f | %8.2f |\n' "$title" "$mb" "$le" \
      "$(awk -v m="$lm" 'BEGIN { print m / 1024 }')" "$ie" "$(awk -v m="$im" 'BEGIN { print m / 1024 }')" \
      "$(awk -v a="$ie" -v b="$le" 'BEGIN { print (b > 0 ? a / b : 0) }')"
  else
    printf '| %-46s | %9s | %9s | %10.1f | %9s | %10s | %8s |\n' "$title" "$mb" "$le" \
      "$(awk -v m="$lm" 'BEGIN { print m / 1024 }')" - - -
  fi
}

out=$work/out
row "lorvex text TCVN3 -> UTF-8" "$work/text.tcvn3.txt" \
  text --from TCVN3 --to UTF-8 "$work/text.tcvn3.txt" -o "$out" -- \
  -f TCVN5712-1 -t UTF-8 "$work/text.tcvn3.txt" -o "$out"
row "lorvex text UTF-8 -> UNICODE" "$work/text.utf8.txt" \
  text --from UTF-8 --to UNICODE "$work/text.utf8.txt" -o "$out" -- \
  -f UTF-8 -t UTF-16LE "$work/text.utf8.txt" -o "$out"
row "lorvex convert TCVN3 -> UNICODE (iconv: text)" "$work/doc.tcvn3.rtf" \
  convert --from TCVN3 --to UNICODE "$work/doc.tcvn3.rtf" -o "$out" -- \
  -f TCVN5712-1 -t UTF-8 "$work/doc.text.tcvn3.txt" -o "$out"
row "lorvex extract UNICODE RTF, UTF-16" "$work/doc.unicode.rtf" \
  extract --encoding utf-16le "$work/doc.unicode.rtf" -o "$out" --
rm -f "$work"/text.* "$work"/doc.* "$out"

if [ "$bigMb" != 0 ]; then
  for mb in 10 "$bigMb"; do
    "$bench" --rtf-size "$mb" --write-inputs "$work" --only doc.tcvn3.rtf
    row "lorvex convert TCVN3 -> UNICODE, $mb MiB" "$work/doc.tcvn3.rtf" \
      convert --from TCVN3 --to UNICODE "$work/doc.tcvn3.rtf" -o "$out" --
    rm -f "$work/doc.tcvn3.rtf" "$out"
  done
fi
