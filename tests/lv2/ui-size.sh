#!/usr/bin/env bash
# The panel of a module whose editor asks for 420 x 260 pixels in two hosts that embed it through suil,
# jalv.gtk3 (suil's X11-in-GTK 3 wrapper) and jalv.qt5 (X11-in-Qt 5), on a JACK server and an X server of
# this test's own: each opens the panel at exactly that size, the size hints on the panel's window say it
# (base 420 x 260, at least 1 x 1, at most the host's largest panel), and once the plug-in's text has arrived
# the panel shows what the editor paints (nothing: black), without the note it shows while it waits.
# Usage: ui-size.sh BUNDLE WORK_DIR
set -euo pipefail
bundle=$1 work=$2
for tool in jalv.gtk3 jalv.qt5 jackd jack_lsp Xvfb xdotool xwininfo xprop import convert; do
  command -v $tool >/dev/null || { echo "$tool missing, skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/samples.sh"
uri=urn:vl-lv2:code-page-gain
source "$(dirname "$0")/../support/host-rig.sh"
start_jack_and_display 1280x1024x24
export XDG_RUNTIME_DIR=$work/runtime && mkdir -p -m 700 "$XDG_RUNTIME_DIR"

for host in jalv.gtk3 jalv.qt5; do
  "$host" "$uri" >"$work/$host.log" 2>&1 &
  pids+=($!)
  jalv=$!
  wait_for "$host's panel" panel_window
  window=$(panel_window)
  size=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
  [ "$size" = 420x260 ] || { cat "$work/$host.log"; echo "FAIL: $host opens the panel at $size, not 420x260"; exit 1; }
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  for hint in "program specified minimum size: 1 by 1" "program specified maximum size: 16384 by 16384" \
    "program specified base size: 420 by 260"; do
    grep -qF "$hint" <<<"$hints" || { echo "$hints"; echo "FAIL: the size hints lack '$hint'"; exit 1; }
  done
  # Once live, every pixel is the editor's black: the note is gone.
  wait_for "$host's panel without the note" bash -c \
    "import -window $window '$work/$host.png' && [ \"\$(convert '$work/$host.png' -format '%[fx:maxima]' info:)\" = 0 ]"
  echo "$host: the panel opens at 420x260, its hints say so, and it shows the plug-in's state"
  kill "$jalv"; wait "$jalv" 2>/dev/null || true
  wait_for "$host's window to go" bash -c '! xdotool search --name "^vl-lv2-panel$"'
done
echo "PASS"
