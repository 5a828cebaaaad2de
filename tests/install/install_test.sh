#!/bin/sh
# Installs a build into a temporary prefix (and once more under DESTDIR), moves the installed
# tree, then builds and runs a small C host program against it: with pkg-config, with
# find_package (shared and static), and with clang linking the static archive; runs the
# installed command and imports the installed Python module.
#   install_test.sh BUILD_DIR CONSUMER_SOURCE_DIR CMAKE C_COMPILER [PYTHON]
set -eu
build=$1
consumer=$2
cmake=$3
cc=$4
python=${5:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/lorvex-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*"; exit 1; }
expect_files() {
  for f in include/lorvex.h bin/lorvex lib/liblorvex.so lib/liblorvex.so.0 lib/liblorvex.a \
           lib/pkgconfig/lorvex.pc lib/cmake/Lorvex/LorvexConfig.cmake \
           lib/cmake/Lorvex/LorvexConfigVersion.cmake share/man/man1/lorvex.1 \
           share/doc/lorvex/LICENSE; do
    [ -e "$1/$f" ] || fail "$1/$f not installed"
  done
  if [ -n "$python" ]; then
    package=$(find "$1" -path '*/lorvex/__init__.py') || true
    [ -n "$package" ] || fail "$1: no Python package lorvex installed"
    [ -e "$(dirname "$package")/py.typed" ] || fail "$1: the Python package has no py.typed"
  fi
}

"$cmake" --install "$build" --prefix "$work/installed" >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install"; }
expect_files "$work/installed"
DESTDIR="$work/stage" "$cmake" --install "$build" --prefix /opt/lorvex-test >/dev/null ||
  fail "cmake --install with DESTDIR"
expect_files "$work/stage/opt/lorvex-test"

# Nothing may depend on the prefix the tree was installed to.
mv "$work/installed" "$work/prefix"
prefix=$work/prefix
readelf -d "$prefix/lib/liblorvex.so.0" | grep -q 'SONAME.*\[liblorvex\.so\.0\]' ||
  fail "liblorvex.so.0 has no SONAME liblorvex.so.0"
"$prefix/bin/lorvex" --version | grep -q '^lorvex ' || fail "installed lorvex --version"

export LD_LIBRARY_PATH="$prefix/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

if command -v pkg-config >/dev/null 2>&1; then
  flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs lorvex) ||
    fail "pkg-config lorvex"
  # shellcheck disable=SC2086
  "$cc" -o "$work/consumer_pc" "$consumer/consumer.c" $flags || fail "build with pkg-config"
  "$work/consumer_pc" || fail "program built with pkg-config"
else
  echo "pkg-config not found: lorvex.pc was not tried"
fi

"$cmake" -S "$consumer" -B "$work/consumer-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" >"$work/consumer.log" 2>&1 || { cat "$work/consumer.log"; fail "find_package"; }
"$cmake" --build "$work/consumer-build" >>"$work/consumer.log" 2>&1 ||
  { cat "$work/consumer.log"; fail "build with find_package"; }
"$work/consumer-build/consumer_shared" || fail "program linked with Lorvex::lorvex"
"$work/consumer-build/consumer_static" || fail "program linked with Lorvex::lorvex_static"

# The archive holds machine code, not only GCC's link-time bytecode, so clang links it too.
if command -v clang-14 >/dev/null 2>&1; then
  clang-14 -o "$work/consumer_clang" "$consumer/consumer.c" -I"$prefix/include" \
    "$prefix/lib/liblorvex.a" -lstdc++ -lm || fail "clang-14 linking liblorvex.a"
  "$work/consumer_clang" || fail "program linked by clang-14"
else
  echo "clang-14 not found: the static archive was not linked with clang"
fi

if [ -n "$python" ]; then
  # The package lies where the interpreter takes packages for the prefix.
  purelib=$prefix/$("$python" "$(dirname "$0")/../../cmake/python_purelib.py" "$prefix")
  [ -e "$purelib/lorvex/__init__.py" ] || fail "the Python package is not in $purelib"
  PYTHONPATH="$purelib" LD_LIBRARY_PATH= "$python" -c '
import lorvex, sys
ok = lorvex.extract(b"{\\rtf1 Vi\\u7879?t}") == "Vi\u1ec7t" and "\u1ec7".encode("lorvex-tcvn3") == b"\xd6"
sys.exit(0 if ok and lorvex.__file__.startswith(sys.argv[1]) else 1)
' "$prefix" || fail "installed Python package"
fi
echo "install test passed"
