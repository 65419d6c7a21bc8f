#!/usr/bin/env bash
# Paints the same panels with this system's drawing layer and with the real GDI under Wine and compares them:
# every picture, its words included, must be the same pixel for pixel.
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
same() { # NAME NATIVE WINE: the two pictures are the same bytes
  if cmp -s "$2" "$3"; then
    echo "$1: every pixel the same"
  else
    echo "$1: FAIL: the pictures differ ($(cmp -l "$2" "$3" | wc -l) bytes)"
    status=1
  fi
}
# name | size | extra arguments | read-out characters
while IFS='|' read -r name size extra readout; do
  "$native/vlhost" panel --lib "$native/waveshaper.so" --size "$size" $extra --raw "$work/$name.native.raw" \
    --out "$work/$name.native.png" >/dev/null
  (cd "$win32" && wine ./vlhost.exe panel --lib waveshaper.dll --size "$size" $extra --raw "$work/$name.wine.raw" \
    --out "$work/$name.wine.png" >/dev/null)
  w=${size%x*} h=${size#*x}
  printf '%s: ' "$name"
  "$compare" "$w" "$h" "$readout" "$work/$name.native.raw" "$work/$name.wine.raw" || status=1
  same "$name" "$work/$name.native.raw" "$work/$name.wine.raw"
done <<'PANELS'
default-100x100|100x100||0
held-drag-200x100|200x100|--drag 100,50:110,45 --hold|7
wide-150x100|150x100||0
low-100x30|100x30||0
labelled-100x31|100x31||0
PANELS

# drive's fader: its value text fills rows 0 to 19; below them every pixel is the same on both systems.
if [ -f "$win32/drive.dll" ]; then
  "$native/vlhost" panel --lib "$native/drive.so" --pin gain=6.0 --raw "$work/drive.native.raw" \
    --out "$work/drive.native.png" >/dev/null
  (cd "$win32" && wine ./vlhost.exe panel --lib drive.dll --pin gain=6.0 --raw "$work/drive.wine.raw" \
    --out "$work/drive.wine.png" >/dev/null)
  below=$((20 * 60 * 4 + 1)) # the first byte of row 20 of a 60-pixel-wide panel
  if cmp -s <(tail -c +$below "$work/drive.native.raw") <(tail -c +$below "$work/drive.wine.raw"); then
    echo "drive-60x200: every pixel below the value text is the same"
  else
    echo "drive-60x200: FAIL: pixels below the value text differ"
    status=1
  fi
  same drive-60x200 "$work/drive.native.raw" "$work/drive.wine.raw"
fi

# A panel of words: every character of the code page, each alignment, transparent and opaque.
if [ -f "$win32/letters.dll" ]; then
  "$native/vlhost" panel --lib "$native/letters.so" --raw "$work/letters.native.raw" \
    --out "$work/letters.native.png" >/dev/null
  (cd "$win32" && wine ./vlhost.exe panel --lib letters.dll --raw "$work/letters.wine.raw" \
    --out "$work/letters.wine.png" >/dev/null)
  same letters-360x120 "$work/letters.native.raw" "$work/letters.wine.raw"
else
  echo "letters-360x120: FAIL: no $win32/letters.dll"
  status=1
fi
exit $status
