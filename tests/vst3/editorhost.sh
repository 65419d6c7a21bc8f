#!/usr/bin/env bash
# The module's panel in the SDK's editor host, on an X server of this test's own (natively) or under Wine:
# the view's picture equals vlhost panel at the view's size for the module's default texts, and after an
# xdotool drag it equals vlhost panel with the same drag.
# Usage: editorhost.sh RUNNER EDITORHOST VLHOST BUNDLE MODULE PIN DRAG WORK
#   RUNNER: the emulator that runs EDITORHOST (';'-separated, empty natively); VLHOST: the reference host and
#   its emulator; DRAG: x,y:x,y... in the panel, as vlhost panel --drag takes it.
set -euo pipefail
IFS=';' read -r -a runner <<<"$1"
IFS=';' read -r -a vlhost <<<"$3"
editorhost=$2 bundle=$4 module=$5 pin=$6 drag=$7 work=$8
for tool in Xvfb xdotool xwininfo xprop import compare; do
  command -v $tool >/dev/null || { echo "$tool missing, skipped"; exit 77; }
done
[ -x "${vlhost[-1]}" ] || { echo "reference host ${vlhost[-1]} not built, skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work" && cd "$work"
path() { if [ -n "$1" ] && [ "${runner[0]:-}" != "" ]; then winepath -w "$2"; else echo "$2"; fi; }
pids=()
stop_all() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; }
trap stop_all EXIT
fail() { echo "FAIL: $*"; exit 1; }

Xvfb -displayfd 3 -noreset -screen 0 800x600x24 -nolisten tcp 3>display 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s display ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 display)"
# The editor host refuses to open a window unless the XEmbed atom exists on the server already: a fresh
# server has it only once some client has made it.
xprop -root -f _XEMBED_INFO 32c -set _XEMBED_INFO 0

"${runner[@]}" "$editorhost" "$(path x "$bundle")" >editorhost.log 2>&1 &
pids+=($!)
for _ in $(seq 150); do
  window=$(xdotool search --name '^vl-vst3-panel$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "${window:-}" ] || { cat editorhost.log; fail "no panel window"; }
size=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
width=${size%x*} height=${size#*x}
lib=$(path "${vlhost[1]:-}" "$module")

# same_picture NAME VLHOST_PANEL_ARGS...: the window against vlhost panel at the window's size. The editor
# host shows the view one pixel in from its own window's edge, which is the view's size: the view's last
# column and row are hidden, and only the rest is compared.
same_picture() {
  local name=$1; shift
  sleep 0.3 # a paint is due within the view's 30 ms timer
  import -window "$window" "$name.view.png"
  "${vlhost[@]}" panel --lib "$lib" --pin "$pin=" --size "$size" "$@" --out "$name.vlhost.png" >/dev/null 2>&1
  local visible=$((width - 1))x$((height - 1))+0+0 differ
  convert "$name.view.png" -crop "$visible" +repage "$name.view.visible.png"
  convert "$name.vlhost.png" -crop "$visible" +repage "$name.vlhost.visible.png"
  differ=$(compare -metric AE "$name.view.visible.png" "$name.vlhost.visible.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "$name: $differ pixels differ from vlhost panel at $size"
  echo "$name: the view equals vlhost panel at $size"
}

same_picture default
IFS=':' read -r -a points <<<"$drag"
xdotool mousemove --window "$window" ${points[0]/,/ } mousedown 1
for point in "${points[@]:1}"; do
  xdotool mousemove --window "$window" ${point/,/ }
  sleep 0.05
done
xdotool mouseup 1
same_picture dragged --drag "$drag"
[ "$(compare -metric AE default.view.png dragged.view.png null: 2>&1 || true)" != 0 ] ||
  fail "the drag changed nothing: the test would not see a drag lost"
echo PASS
