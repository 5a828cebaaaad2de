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
# No Mono or Gecko set-up in the prefix, and no crash debugger: with winedbg a crashed test
# would exit with status 0.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine64 || command -v /usr/lib/wine/wine64 || command -v wine)

# A server left by an interrupted run would outlive its deleted prefix.
[ -d "$WINEPREFIX" ] && { wineserver -k >/dev/null 2>&1 || true; }
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# Started here, outside ctest, so that the server holds no test's output pipe open.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
timeout 180 "$wine" wineboot --init </dev/null >"$build/wineboot.log" 2>&1

ctest --test-dir "$build" --output-on-failure --timeout 300 "$@"
