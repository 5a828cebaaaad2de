#!/bin/sh
# Fails unless the DLL exports exactly the functions that lorvex.h declares, by their plain names
# (no 32-bit "_name" or "name@N" decoration), imports from no DLL but KERNEL32.dll and
# msvcrt.dll, and, when FORMAT is given, is an image of that format (pei-i386, pei-x86-64).
#   check_dll_tables.sh OBJDUMP DLL [FORMAT]
set -u
objdump=$1
dll=$2
format=${3:-}
dump=$("$objdump" -p "$dll") || { echo "cannot read $dll"; exit 1; }

exports=$(printf '%s\n' "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
header=$(dirname "$0")/../../include/lorvex.h
want_exports=$(sed -n 's/^LORVEX_API [^(]*[ *]\([A-Za-z_][A-Za-z_0-9]*\)(.*/\1/p' "$header" |
  sort | tr '\n' ' ')
imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' |
  tr '[:upper:]' '[:lower:]' | sort -u | tr '\n' ' ')
want_imports="kernel32.dll msvcrt.dll "

status=0
if [ -n "$format" ] && ! printf '%s\n' "$dump" | grep -q "file format $format\$"; then
  echo "not a $format image: $(printf '%s\n' "$dump" | grep -m1 'file format')"
  status=1
fi
if [ "$exports" != "$want_exports" ]; then
  echo "exports: $exports"
  echo "wanted:  $want_exports"
  status=1
fi
if [ "$imports" != "$want_imports" ]; then
  echo "imports: $imports"
  echo "wanted:  $want_imports"
  status=1
fi
[ $status = 0 ] && echo "exports and imports of $(basename "$dll") as wanted"
exit $status
