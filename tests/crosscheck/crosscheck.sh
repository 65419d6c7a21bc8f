#!/usr/bin/env bash
# Paints the same panels with this system's drawing layer and with the real GDI under Wine and compares them.
# usage: crosscheck.sh NATIVE_BUILD_DIR WIN32_BUILD_DIR COMPARE_PANELS
set -euo pipefail
native=$1 win32=$2 compare=$3
if [ ! -x "$win32/vlhost.exe" ] || [ ! -f "$win32/waveshaper.dll" ]; then
  echo "SKIP: build the win32 preset first ($win32/vlhost.exe)"; exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="$win32/wineprefix" WINEDEBUG=-all

status=0
# name | size | extra arguments | read-out characters
while IFS='|' read -r name size extra readout; do
  "$native/vlhost" panel --lib "$native/waveshaper.so" --size "$size" $extra --raw "$work/$name.native.raw" \
    --out "$work/$name.native.png" >/dev/null
  (cd "$win32" && wine ./vlhost.exe panel --lib waveshaper.dll --size "$size" $extra --raw "$work/$name.wine.raw" \
    --out "$work/$name.wine.png" >/dev/null)
  w=${size%x*} h=${size#*x}
  printf '%s: ' "$name"
  "$compare" "$w" "$h" "$readout" "$work/$name.native.raw" "$work/$name.wine.raw" || status=1
done <<'PANELS'
default-100x100|100x100||0
held-drag-200x100|200x100|--drag 100,50:110,45 --hold|7
wide-150x100|150x100||0
low-100x30|100x30||0
labelled-100x31|100x31||0
PANELS
exit $status
