#!/usr/bin/env bash
# Regenerates src/platform/code_page_tables.cpp: builds dump_code_pages.c with mingw-w64, runs
# it under wine in a throw-away prefix and turns its output into the table source. Run by hand
# (needs g++-mingw-w64-x86-64-posix, wine, wine64, python3); commit the result.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

x86_64-w64-mingw32-gcc-posix -O2 -Wall -Wextra -o "$work/dump_code_pages.exe" \
  "$root/scripts/dump_code_pages.c"
timeout 300 wine "$work/dump_code_pages.exe" </dev/null >"$work/dump.txt"
python3 "$root/scripts/gen_code_page_tables.py" "$(wine --version)" <"$work/dump.txt" \
  >"$work/code_page_tables.cpp"
mv "$work/code_page_tables.cpp" "$root/src/platform/code_page_tables.cpp"
echo "wrote src/platform/code_page_tables.cpp"
