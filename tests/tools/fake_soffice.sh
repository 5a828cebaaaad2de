#!/bin/bash
# A stand-in for LibreOffice's `soffice --convert-to` in the command's tests, fast and
# scriptable. Its ".doc" is a 512-byte compound file header (the signature, sector shift 9)
# followed by an RTF document padded with spaces to whole sectors; reading one gives that RTF,
# writing one wraps an RTF so. Each file is taken in order, as LibreOffice does, and a marker
# in it says what goes wrong:
#   FAKE-HANG     hangs (in a child whose id is appended to $FAKE_PIDS)
#   FAKE-CRASH    writes half of the output, then dies of SIGSEGV
#   FAKE-GARBAGE  writes garbage in place of the output, exits 0 in the end
#   FAKE-NOTHING  writes no output, exits 0 in the end
# $FAKE_MODE "hang" hangs at start whatever the files. With --infilter naming a format, a file
# not in it is refused ("could not be loaded"); without it, such a file is read as plain text.
# $FAKE_LOG, when set, gets one line per run with what LibreOffice would see: its arguments,
# TMPDIR, HOME, the address-space limit, the network devices, and whether 127.0.0.1:$FAKE_PORT
# could be reached.
set -u
ulimit -c 0

hang() {
  sleep 600 &
  [ -n "${FAKE_PIDS:-}" ] && echo $! >>"$FAKE_PIDS"
  wait
}

decode() {  # a file URL's path
  local path=${1#file://}
  printf '%b' "${path//%/\\x}"
}

doc_header() {
  printf '\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1'
  head -c 22 /dev/zero
  printf '\x09'
  head -c 481 /dev/zero
}

is_fake_doc() {
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = d0cf11e0a1b11ae1 ] &&
    [ "$(tail -c +513 "$1" | head -c 5)" = '{\rtf' ]
}

infilter= convert= outdir= files=()
while [ $# -gt 0 ]; do
  case $1 in
    --infilter=*) infilter=${1#--infilter=} ;;
    --convert-to) convert=$2; shift ;;
    --outdir) outdir=$(decode "$2"); shift ;;
    -*) ;;
    *) files+=("$(decode "$1")") ;;
  esac
  shift
done

if [ -n "${FAKE_LOG:-}" ]; then
  reached=no
  if [ -n "${FAKE_PORT:-}" ] && (exec 3<>"/dev/tcp/127.0.0.1/$FAKE_PORT") 2>/dev/null; then
    reached=yes
  fi
  devices=$(tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' ' | tr '\n' ' ')
  devices=${devices% }
  echo "infilter=$infilter convert=$convert TMPDIR=${TMPDIR:-} HOME=${HOME:-}" \
    "limit=$(ulimit -v) devices=$devices reached=$reached files=${#files[@]}" >>"$FAKE_LOG"
fi
if [ -n "${FAKE_PIPE:-}" ]; then
  # A single-instance socket left bound with no one listening, as a killed LibreOffice leaves.
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$FAKE_PIPE"
fi
[ "${FAKE_MODE:-}" = hang ] && hang

extension=${convert%%:*}
for file in "${files[@]}"; do
  base=$(basename "$file")
  out="$outdir/${base%.*}.$extension"
  case $infilter in
    "MS Word 97")
      if ! is_fake_doc "$file"; then
        echo "Error: source file could not be loaded"
        continue
      fi ;;
    "Rich Text Format")
      if [ "$(head -c 5 "$file")" != '{\rtf' ]; then
        echo "Error: source file could not be loaded"
        continue
      fi ;;
  esac
  if is_fake_doc "$file"; then
    rtf=$(tail -c +513 "$file")
  elif [ "$(head -c 5 "$file")" = '{\rtf' ]; then
    rtf=$(cat "$file")
  else
    # LibreOffice's Text filter: whatever the bytes, a document of them.
    rtf="{\\rtf1 $(tr -dc 'a-zA-Z0-9 ' <"$file")}"
  fi
  size=${#rtf}
  [ "$extension" = doc ] && size=$(( (512 + ${#rtf} + 511) / 512 * 512 ))
  emit() {
    if [ "$extension" = doc ]; then
      doc_header
      printf '%s%*s' "$rtf" $(( size - 512 - ${#rtf} )) ''
    else
      printf '%s' "$rtf"
    fi
  }
  case $rtf in
    *FAKE-HANG*) hang ;;
    *FAKE-NOTHING*) continue ;;
    *FAKE-GARBAGE*) printf 'garbage, not a document' >"$out"; continue ;;
    *FAKE-CRASH*) emit | head -c $(( size / 2 )) >"$out"; kill -SEGV $$ ;;
  esac
  emit >"$out"
  echo "convert $file -> $out"
done
exit 0
