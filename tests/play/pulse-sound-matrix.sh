#!/usr/bin/env bash
# Every block (16, 256, 1024, 4096) at both rates (44.1 and 48 kHz) through a private sound server, natively
# and under Wine, with the gaps, the heard length and the release-to-sound time of each row: the whole
# table that the main suite samples a row of each block and rate from. A few minutes; run by hand.
# usage: tests/play/pulse-sound-matrix.sh [NATIVE_BUILD [WIN32_BUILD]]   (defaults build/native, build/win32)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$(realpath "${1:-$here/../../build/native}")
win32=$(realpath "${2:-$here/../../build/win32}")
work=$(mktemp -d)
status=0
bash "$here/with-display.sh" /usr/bin/python3 "$here/pulse-sound-tests.py" "$native/vlhost" "$native/vlhost" \
  "$work/native" all || status=1
WINEPREFIX="$win32/wineprefix-sound" bash "$here/with-display.sh" /usr/bin/python3 "$here/pulse-sound-tests.py" \
  "$win32/vlhost.exe" "$native/vlhost" "$work/wine" wine all || status=1
[ $status = 0 ] && rm -rf "$work"
exit $status
