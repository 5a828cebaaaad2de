#!/usr/bin/env bash
# Word documents per second on one core: lorvex convert (native, -j 1) beside LibreOffice's own
# re-save of the same files (soffice --convert-to docx, one process for all), in one run.
#
#   bench/office.sh [BUILD_DIR] [DOCUMENTS] [OFFICE_DOCUMENTS]
#
# The document is tests/data/office/legacy.docx (about 40 KB: Word's template with TCVN3 and VNI
# text in styles, runs, a table, header, footer, notes, a comment, a text box, tracked changes).
set -euo pipefail
build=${1:-build}
count=${2:-1000}
officeCount=${3:-20}
lorvex=$build/bin/lorvex
[ -x "$lorvex" ] || { echo "office.sh: build $build first (make build)" >&2; exit 1; }
source=$(dirname "$0")/../tests/data/office/legacy.docx
work=$(mktemp -d "${TMPDIR:-/tmp}/lorvex-office-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out" "$work/lo"
for ((i = 0; i < count; i++)); do cp "$source" "$work/in/$i.docx"; done
seconds() { date +%s.%N; }

start=$(seconds)
"$lorvex" convert --from auto --to UNICODE -j 1 --quiet --output-dir "$work/out" "$work"/in/*.docx
lorvexSeconds=$(echo "$(seconds) - $start" | bc)
printf '| %-52s | %9s | %8s | %10s |\n' "Converter" "documents" "seconds" "docs/s/core"
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..54})" "-----------" "----------" "------------"
printf '| %-52s | %9d | %8.2f | %10.0f |\n' "lorvex convert, native .docx, -j 1" "$count" "$lorvexSeconds" \
  "$(echo "$count / $lorvexSeconds" | bc -l)"

if command -v soffice >/dev/null 2>&1; then
  files=()
  for ((i = 0; i < officeCount; i++)); do files+=("$work/in/$i.docx"); done
  start=$(seconds)
  soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to docx \
    --outdir "$work/lo" "${files[@]}" >/dev/null 2>&1
  officeSeconds=$(echo "$(seconds) - $start" | bc)
  printf '| %-52s | %9d | %8.2f | %10.1f |\n' "LibreOffice re-save (soffice --convert-to docx)" \
    "$officeCount" "$officeSeconds" "$(echo "$officeCount / $officeSeconds" | bc -l)"
else
  echo "(soffice not installed: no LibreOffice row)"
fi
