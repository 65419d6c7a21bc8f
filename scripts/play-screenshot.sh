#!/usr/bin/env bash
# Writes docs/play.png: vlhost play's window under a virtual display, captured with ImageMagick while a
# point is being dragged (so that the read-out shows). Needs the native build, xvfb, xdotool, imagemagick.
# Usage: scripts/play-screenshot.sh [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/play.png}
vlhost=build/native/vlhost
[ -x "$vlhost" ] || { echo "play-screenshot: build the native preset first" >&2; exit 1; }

if [ -z "${PLAY_SCREENSHOT_DISPLAY:-}" ]; then
  exec env PLAY_SCREENSHOT_DISPLAY=1 xvfb-run -a -s "-noreset -screen 0 800x600x24 -nolisten tcp" "$0" "$@"
fi

shape="(-5.0,-4.2)(-4.0,-3.9)(-3.0,-3.4)(-2.0,-2.6)(-1.0,-1.4)(0.0,0.0)(1.0,1.4)(2.0,2.6)(3.0,3.4)(4.0,3.9)(5.0,4.2)"
"$vlhost" play --size 400x300 --no-audio --shape "$shape" >/dev/null 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Waveshaper' | head -n 1)
sleep 0.3
xdotool mousemove --window "$wid" 280 70 mousedown 1 mousemove --window "$wid" 282 80 \
  mousemove --window "$wid" 284 86
sleep 0.4
import -window "$wid" "$out"
xdotool mouseup 1 key Escape
wait "$pid"
echo "play-screenshot: wrote $out"
