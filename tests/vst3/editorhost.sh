#!/usr/bin/env bash
# The module's panel in the SDK's editor host, on an X server of this test's own (natively) or under Wine:
# the view's picture equals vlhost panel at the view's size for the module's default texts, and after an
# xdotool drag it equals vlhost panel with the same drag. Natively the view is an X window of its own; under
# Wine it is a child HWND inside the host's window, found there by its picture.
# Usage: editorhost.sh RUNNER EDITORHOST VLHOST BUNDLE MODULE PIN DRAG WORK
#   RUNNER: the emulator that runs EDITORHOST (';'-separated, empty natively); VLHOST: the reference host and
#   its emulator; DRAG: x,y:x,y... in the panel, as vlhost panel --drag takes it.
set -euo pipefail
IFS=';' read -r -a runner <<<"$1"
IFS=';' read -r -a vlhost <<<"$3"
editorhost=$2 bundle=$4 module=$5 pin=$6 drag=$7 work=$8
# RUNNER is "env WINEPREFIX=... wine" under Wine: env runs wine in its own place, so that the process id is
# Wine's own and stopping it stops the editor host.
for tool in Xvfb xdotool xwininfo xprop import compare; do
  command -v $tool >/dev/null || { echo "$tool missing, skipped"; exit 77; }
done
[ -x "${vlhost[-1]}" ] || { echo "reference host ${vlhost[-1]} not built, skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work" && cd "$work"
# (Wine maps the root folder to drive Z:.)
path() { if [ -n "$1" ] && [ "${runner[0]:-}" != "" ]; then printf 'Z:%s\n' "${2//\//\\}"; else echo "$2"; fi; }
pids=()
stop_all() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; }
trap stop_all EXIT
fail() { echo "FAIL: $*"; exit 1; }

Xvfb -displayfd 3 -noreset -screen 0 800x600x24 -nolisten tcp 3>display 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s display ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 display)"
if [ -n "${runner[0]:-}" ]; then
  prefix=$(printf '%s\n' "${runner[@]}" | sed -n 's/^WINEPREFIX=//p')
  [ -d "$prefix" ] || "${runner[@]:0:3}" wineboot -i >/dev/null 2>&1
fi
# The editor host refuses to open a window unless the XEmbed atom exists on the server already: a fresh
# server has it only once some client has made it.
xprop -root -f _XEMBED_INFO 32c -set _XEMBED_INFO 0

"${runner[@]}" "$editorhost" "$(path x "$bundle")" >editorhost.log 2>&1 &
pids+=($!)
lib=$(path "${vlhost[1]:-}" "$module")
panel_size() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
if [ -z "${runner[0]:-}" ]; then
  for _ in $(seq 150); do
    window=$(xdotool search --name '^vl-vst3-panel$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "${window:-}" ] || { cat editorhost.log; fail "no panel window"; }
  size=$(panel_size "$window")
  at=0,0
  # The editor host shows the view one pixel in from its own window's edge, which has the view's size: the
  # view's last column and row are hidden, and only the rest is compared.
  hidden=1
else
  for _ in $(seq 300); do
    window=$(xdotool search --name '^Editor$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "${window:-}" ] || { cat editorhost.log; fail "no editor window"; }
  sleep 1
  # The panel's size is the one the editor asks for; where it lies in the host's window, its picture says.
  "${vlhost[@]}" panel --lib "$lib" --pin "$pin=" --out "$(path x "$work/asked.png")" >/dev/null 2>&1
  size=$(identify -format %wx%h asked.png)
  "${vlhost[@]}" panel --lib "$lib" --pin "$pin=" --size "$size" --out "$(path x "$work/find.png")" >/dev/null 2>&1
  import -window "$window" host.png
  found=$(compare -metric AE -subimage-search host.png find.png null: 2>&1 || true)
  [ "${found%% *}" = 0 ] || fail "the panel is not in the host's window ($found)"
  at=${found##*@ }
  hidden=0
fi
width=${size%x*} height=${size#*x}
ox=${at%,*} oy=${at#*,}

# same_picture NAME VLHOST_PANEL_ARGS...: the view against vlhost panel at the view's size.
same_picture() {
  local name=$1; shift
  sleep 0.3 # a paint is due within the view's 30 ms timer
  import -window "$window" "$name.host.png"
  "${vlhost[@]}" panel --lib "$lib" --pin "$pin=" --size "$size" "$@" --out "$(path x "$work/$name.vlhost.png")" \
    >/dev/null 2>&1
  convert "$name.host.png" -crop $((width - hidden))x$((height - hidden))+$ox+$oy +repage "$name.view.png"
  convert "$name.vlhost.png" -crop $((width - hidden))x$((height - hidden))+0+0 +repage "$name.want.png"
  local differ
  differ=$(compare -metric AE "$name.view.png" "$name.want.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "$name: $differ pixels differ from vlhost panel at $size"
  echo "$name: the view equals vlhost panel at $size"
}

same_picture default
source "$(dirname "$0")/drag.sh"
drag_along "$window" "$drag" "$ox" "$oy"
same_picture dragged --drag "$drag"
[ "$(compare -metric AE default.view.png dragged.view.png null: 2>&1 || true)" != 0 ] ||
  fail "the drag changed nothing: the test would not see a drag lost"
echo PASS
