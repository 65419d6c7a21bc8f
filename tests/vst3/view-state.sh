#!/usr/bin/env bash
# A drag in the plug-in's view changes the state a host saves: vst3-view shows the view on an X server of
# this test's own, xdotool drags a point, the host saves the component's state. The text in it is the one
# vlhost panel prints after the same drag at the view's size, and that state loaded into a fresh instance
# renders equal to vlhost process with that text.
# Usage: view-state.sh VIEW RENDER VLHOST BUNDLE MODULE PIN DRAG WORK
#   VIEW, RENDER: vst3-view and vst3-render; MODULE: the module library for vlhost; DRAG: x,y:x,y... in the
#   panel, as vlhost panel --drag takes it.
set -euo pipefail
view=$1 render=$2 vlhost=$3 bundle=$4 module=$5 pin=$6 drag=$7 work=$8
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool sox; do
  command -v $tool >/dev/null || { echo "$tool missing, skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work" && cd "$work"
pids=()
stop_all() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; }
trap stop_all EXIT
fail() { echo "FAIL: $*"; exit 1; }
# wait_for FILE PATTERN: until FILE holds a line matching PATTERN (10 s at most).
wait_for() {
  for _ in $(seq 100); do grep -q "$2" "$1" 2>/dev/null && return; sleep 0.1; done
  cat host.log host.err 2>/dev/null
  fail "no '$2' from the host"
}

Xvfb -displayfd 3 -noreset -screen 0 800x600x24 -nolisten tcp 3>display 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s display ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 display)"

# The host's commands come through a pipe this test holds open on both ends (opening it never blocks).
mkfifo commands
exec 4<>commands
"$view" "$bundle" <commands >host.log 2>host.err &
pids+=($!)
host=$!
wait_for host.log '^view '
size=$(sed -n 's/^view //p' host.log)
window=$(xdotool search --name '^vl-vst3-panel$' | head -n 1)
[ -n "$window" ] || fail "no panel window"

# state_text FILE: the pin's text in a saved state chunk ("VLST", version, bypass, count, then each pin's
# name and text, every length and word 32 bits little-endian).
state_text() {
  python3 - "$1" "$pin" <<'PY'
import struct, sys
data, pin = open(sys.argv[1], "rb").read(), sys.argv[2].encode()
assert data[:4] == b"VLST", "not a state chunk"
count, at = struct.unpack_from("<I", data, 12)[0], 16
for _ in range(count):
    n = struct.unpack_from("<I", data, at)[0]; name = data[at + 4:at + 4 + n]; at += 4 + n
    n = struct.unpack_from("<I", data, at)[0]; text = data[at + 4:at + 4 + n]; at += 4 + n
    if name == pin: print(text.decode())
PY
}
save() {
  echo "save $work/$1" >&4
  for _ in $(seq 100); do [ "$(grep -c '^saved' host.log)" -ge "$2" ] && return; sleep 0.1; done
  cat host.err
  fail "the host saved no state"
}

save before 1
source "$here/drag.sh"
drag_along "$window" "$drag"
sleep 0.3 # the events reach the view's own connection
save after 2
echo quit >&4
wait "$host" || { cat host.err; fail "the host failed"; }

before=$(state_text before) after=$(state_text after)
want=$("$vlhost" panel --lib "$module" --pin "$pin=" --size "$size" --drag "$drag" --out vlhost.png 2>/dev/null)
[ "$after" != "$before" ] || fail "the drag left the saved text as it was ('$before')"
[ "$after" = "$want" ] || fail "the saved text '$after' is not vlhost panel's after the same drag, '$want'"
echo "the drag changed the saved $pin from '$before' to '$after', as vlhost panel prints"

# That state in a fresh instance sounds as vlhost process with its text.
sox -n -r 48000 -c 2 -b 32 -e float in.wav synth 0.25 sine 440 sine 1013 vol 0.7 remix 1 2 2>/dev/null
python3 "$here/wav-data.py" in.wav >in.raw
"$vlhost" process --lib "$module" --pin "$pin=$after" --in in.wav --out ref.wav >/dev/null
python3 "$here/wav-data.py" ref.wav >ref.raw
"$render" "$bundle" --in in.raw --channels 2 --block 64 --load-state after --out loaded.raw
[ -s ref.raw ] || fail "no samples"
cmp -s loaded.raw ref.raw || fail "the saved state renders otherwise than vlhost process: $(cmp loaded.raw ref.raw | head -1)"
"$render" "$bundle" --in in.raw --channels 2 --block 64 --load-state before --out default.raw
cmp -s default.raw ref.raw && fail "the state before the drag sounds the same: the test would not see it lost"
echo PASS
