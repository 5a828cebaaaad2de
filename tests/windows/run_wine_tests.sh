#!/usr/bin/env bash
# Runs the tests of a Windows build under wine64: a fresh wine prefix inside the build folder,
# no display, and one persistent wineserver for the whole run (without it every test executable
# pays the server's start-up). Extra arguments go to ctest.
#   run_wine_tests.sh BUILD_DIR [ctest arguments...]
set -euo pipefail
build=$(cd "${1:?usage: run_wine_tests.sh BUILD_DIR [ctest arguments]}" && pwd)
shift

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko set-up in the prefix
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine64 || command -v /usr/lib/wine/wine64 || command -v wine)

rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# Started here, outside ctest, so that the server holds no test's output pipe open.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
timeout 180 "$wine" wineboot --init </dev/null >"$build/wineboot.log" 2>&1

ctest --test-dir "$build" --output-on-failure --timeout 300 "$@"
