#!/usr/bin/env bash
# Pictures of vlhost.exe's play window at 96, 144 and 192 DPI under Wine, caption and frame included (drawn
# by Wine itself: unmanaged windows), each cut to the window: OUTDIR/dpi-96.png, dpi-144.png, dpi-192.png.
# The Wine prefix is its own (made on the first run). Run by hand; prints each window's title and size.
# usage: tests/play/dpi-screenshots.sh VLHOST_EXE OUTDIR [PREFIX]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "$1") out=$(realpath "$2")
export WINEPREFIX=${3:-$out/wineprefix-dpi} WINEDEBUG=-all VL_SCREEN=1280x900x24
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
shoot() {
  for dpi in 96 144 192; do
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wineserver -k || true
    wine "$exe" play --no-audio --seconds 4 --size 400x300 >/dev/null 2>&1 &
    pid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Waveshaper' | head -n 1)
    sleep 1.5
    echo "$dpi DPI: title '$(xdotool getwindowname "$wid")'"
    import -window root "$out/dpi-$dpi.png"
    convert "$out/dpi-$dpi.png" -trim +repage "$out/dpi-$dpi.png" # the window on a black screen
    identify -format "  $out/dpi-$dpi.png %wx%h\n" "$out/dpi-$dpi.png"
    wait "$pid"
  done
}
export -f shoot
export exe out
bash "$here/with-display.sh" bash -c shoot
