#!/usr/bin/env bash
# The panel inside jalv.gtk3 (suil embeds the X11 UI), on a JACK server and an X server of this test's own:
#  1. with a preset (-p): the plug-in tells the UI the preset's text (jalv -d shows it), and the panel in the
#     host's window equals vlhost panel --preset at the window's size, pixel for pixel;
#  2. with a saved state (-l): the same for the state's text; then an xdotool drag gives the text that
#     vlhost panel --drag gives, the same picture, and File > Save writes that text into the host's state.
# Usage: jalv-panel.sh VLHOST BUNDLE WORK_DIR
set -euo pipefail
vlhost=$1 bundle=$2 work=$3
for tool in jalv.gtk3 jackd jack_lsp Xvfb xdotool xwininfo import compare stdbuf; do
  command -v $tool >/dev/null || { echo "$tool missing, skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/samples.sh"
source "$(dirname "$0")/../support/host-rig.sh"
# A screen large enough for jalv's Save dialog.
start_jack_and_display 1600x1200x24
# The last patch:value that went the given way ("Plugin => UI" or "UI => Plugin") in jalv's dump.
last_value() {
  awk -v way="$2" '/^## /{dir=$0} /patch:value/ && index(dir, way) {v=$0} END{print v}' "$1" |
    sed -e 's/^[[:space:]]*patch:value "//' -e 's/" \.\?$//'
}
# same_picture WINDOW VLHOST_ARGS... : the window's pixels against vlhost panel at the window's size.
same_picture() {
  local window=$1 name=$2; shift 2
  local size
  size=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
  import -window "$window" "$work/$name.jalv.png"
  "$vlhost" panel "$@" --size "$size" --out "$work/$name.vlhost.png" >"$work/$name.vlhost.txt" 2>/dev/null
  local differ
  differ=$(compare -metric AE "$work/$name.jalv.png" "$work/$name.vlhost.png" "$work/$name.diff.png" 2>&1 || true)
  [ "$differ" = 0 ] || { echo "FAIL: $name: $differ pixels differ from vlhost panel at $size"; exit 1; }
  echo "$name: the panel equals vlhost panel at $size"
}

# 1. A preset.
preset=$(sed -n 2p "$(dirname "$0")/../../presets/hard-clip.shape")
stdbuf -oL jalv.gtk3 -d -p "$uri#preset-hard-clip" "$uri" >"$work/preset.log" 2>&1 &
pids+=($!)
jalv=$!
wait_for "the panel of the preset" panel_window
wait_for "the preset's text reaching the UI" grep -qF "\"$preset\"" "$work/preset.log"
sleep 0.5 # the idle call that paints it
same_picture "$(panel_window)" preset --preset hard-clip
kill "$jalv"; wait "$jalv" 2>/dev/null || true
wait_for "the first jalv's window to go" bash -c '! xdotool search --name "^vl-lv2-panel$"'

# 2. A saved state, a drag, and File > Save.
state_text="(-5.0,-4.0)(-4.0,-3.0)(-3.0,-2.0)(-2.0,-1.5)(-1.0,-0.5)(0.0,0.0)(1.0,0.5)(2.0,1.5)(3.0,2.0)(4.0,3.0)(5.0,4.0)"
mkdir -p "$work/state"
cat >"$work/state/manifest.ttl" <<TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
<state.ttl> a pset:Preset ; lv2:appliesTo <$uri> ; rdfs:seeAlso <state.ttl> .
TTL
cat >"$work/state/state.ttl" <<TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
<> a pset:Preset ; lv2:appliesTo <$uri> ; state:state [ <$uri#shape> "$state_text" ] .
TTL
stdbuf -oL jalv.gtk3 -d -l "$work/state" "$uri" >"$work/state.log" 2>&1 &
pids+=($!)
jalv=$!
wait_for "the panel of the state" panel_window
wait_for "the state's text reaching the UI" grep -qF "\"$state_text\"" "$work/state.log"
sleep 0.5
window=$(panel_window)
same_picture "$window" state --shape "$state_text"

# Point 5 sits in the middle of the panel; drag it up and to the right in two steps.
read -r w h < <(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
x0=$((w / 2)) y0=$((h / 2))
path="$x0,$y0:$((x0 + 5)),$((y0 - 5)):$((x0 + 8)),$((y0 - 12))"
IFS=: read -r p0 p1 p2 <<<"$path"
xdotool mousemove --window "$window" ${p0/,/ } mousedown 1 sleep 0.1 mousemove --window "$window" ${p1/,/ } \
  sleep 0.1 mousemove --window "$window" ${p2/,/ } sleep 0.1 mouseup 1
sleep 0.5
same_picture "$window" drag --shape "$state_text" --drag "$path"
expected=$(cat "$work/drag.vlhost.txt")
sent=$(last_value "$work/state.log" "UI => Plugin")
[ "$sent" = "$expected" ] || { echo "FAIL: the UI sent '$sent', vlhost panel --drag gives '$expected'"; exit 1; }
echo "drag: the UI sent what vlhost panel --drag gives: $sent"

# File > Save (Ctrl+S), a folder name typed into the dialog, Enter.
top=$(xdotool search --name '^Waveshaper' | head -n 1)
# --sync waits for the focus to arrive and never gives up (without a window manager it may not come): at
# most 5 s, then the keys go to the window anyway.
timeout 5 xdotool windowfocus --sync "$top" 2>/dev/null || true
xdotool key ctrl+s
wait_for "the Save dialog" xdotool search --name '^Save State$'
dialog=$(xdotool search --name '^Save State$' | head -n 1)
timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool type --delay 10 "$work/saved"
sleep 0.3
xdotool key --window "$dialog" KP_Enter
wait_for "the saved state" test -s "$work/saved/state.ttl"
grep -qF "<$uri#shape> \"$expected\"" "$work/saved/state.ttl" ||
  { cat "$work/saved/state.ttl"; echo "FAIL: the host saved another text"; exit 1; }
echo "save: the host saved the dragged text"
echo "PASS"
