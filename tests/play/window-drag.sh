#!/usr/bin/env bash
# vlhost play's window under a virtual display, dragged with xdotool, against vlhost panel given the same
# path: the printed shape text is the same, and the window's client area (captured with ImageMagick's import)
# equals panel's picture pixel for pixel.
# Usage: window-drag.sh VLHOST WORKDIR [PLAY_PREFIX...]   (run it under xvfb-run; PLAY_PREFIX runs play,
# e.g. "wine", with VLHOST then vlhost.exe)
set -euo pipefail
vlhost=$1 work=$2
shift 2
prefix=("$@")
for tool in xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "window-drag: $tool missing, skipped"; exit 77; }
done
mkdir -p "$work" && cd "$work"
if [ "${prefix[0]:-}" = wine ]; then
  # Wine's desktop process belongs to the display of whoever started the prefix's server first: this test
  # keeps a prefix of its own, started here under this display and stopped when the test ends.
  : "${WINEPREFIX:?set WINEPREFIX to a prefix for this test alone}"
  trap 'wineserver -k 2>/dev/null || true' EXIT
  [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
fi
status=0

# name, window size, drag path (press, moves, release), and the size the window is resized to first
cases=(
  "inside 200x100 100,50:105,48:110,45"
  "leaving-the-window 200x100 100,50:150,40:230,30:260,20"
  "larger-window 400x300 200,150:190,120:185,100"
)
# Resizing from outside is a thing of the native window; Wine's unmanaged windows keep their own size.
[ ${#prefix[@]} -eq 0 ] && cases+=("resized 200x100 150,75:155,60:160,40 300x150")

# The window's client area until it equals the picture (or 10 s pass): on a loaded machine the repaint after
# the release may come later than any fixed pause.
capture_until_equal() { # window picture expected differing-out
  local differing=
  for _ in $(seq 50); do
    import -window "$1" "$2"
    differing=$(compare -metric AE "$2" "$3" "$4" 2>&1 || true)
    [ "$differing" = "0" ] && break
    sleep 0.2
  done
  echo "$differing"
}

for entry in "${cases[@]}"; do
  read -r name size path resize <<<"$entry"
  final_size=${resize:-$size}
  "${prefix[@]}" "$vlhost" panel --size "$final_size" --drag "$path" --out "$name.panel.png" \
    >"$name.panel.txt" 2>/dev/null
  "${prefix[@]}" "$vlhost" play --size "$size" --no-audio >"$name.play.txt" 2>"$name.play.err" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Waveshaper' | head -n 1)
  sleep 0.3 # the first paint
  if [ -n "${resize:-}" ]; then
    xdotool windowsize --sync "$wid" ${resize/x/ }
    size=$resize
    sleep 0.3
  fi
  IFS=: read -ra points <<<"$path"
  xdotool mousemove --window "$wid" ${points[0]/,/ } mousedown 1
  for point in "${points[@]:1}"; do
    xdotool mousemove --window "$wid" ${point/,/ }
  done
  xdotool mouseup 1
  differing=$(capture_until_equal "$wid" "$name.window.png" "$name.panel.png" "$name.diff.png")
  xdotool windowfocus --sync "$wid" key Escape
  wait "$pid" || { echo "FAIL $name: play exited with $?"; cat "$name.play.err"; status=1; continue; }
  if ! diff <(tr -d '\r' <"$name.play.txt") <(tr -d '\r' <"$name.panel.txt") >/dev/null; then
    echo "FAIL $name: play printed $(cat "$name.play.txt"), panel $(cat "$name.panel.txt")"
    status=1
  fi
  if [ "$differing" != "0" ]; then
    echo "FAIL $name: $differing pixels of the window differ from panel's picture (see $work/$name.diff.png)"
    status=1
  else
    echo "ok   $name: same shape text, window equals panel's picture"
  fi
done

# Keys: S saves the shape text, R puts back the starting shape, Space shows bypass in the title, Esc ends.
# The window is wide enough for the title with its bypass words (a narrower one shows the name alone).
start="(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,-1.0)(0.0,0.0)(1.0,2.0)(2.0,3.0)(3.0,3.0)(4.0,4.0)(5.0,5.0)"
rm -f keys.saved.txt
"${prefix[@]}" "$vlhost" play --size 320x100 --no-audio --shape "$start" --save-shape keys.saved.txt \
  >keys.play.txt 2>keys.play.err &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Waveshaper' | head -n 1)
sleep 0.3
xdotool mousemove --window "$wid" 160 50 mousedown 1 mousemove --window "$wid" 160 30 mouseup 1
xdotool windowfocus --sync "$wid" key s
for _ in $(seq 50); do
  [ -s keys.saved.txt ] && break
  sleep 0.2
done
saved=$(tr -d '\r' <keys.saved.txt 2>/dev/null || true)
xdotool key space
for _ in $(seq 50); do
  title=$(xdotool getwindowname "$wid")
  [[ "$title" == *"bypass on"* ]] && break
  sleep 0.2
done
xdotool key r key Escape
wait "$pid" || true
printed=$(tr -d '\r' <keys.play.txt)
if [ -n "$saved" ] && [ "$saved" != "$start" ] && [ "$printed" = "$start" ] && [[ "$title" == *"bypass on"* ]]; then
  echo "ok   keys: S saved the dragged shape, Space showed bypass on, R put back the starting shape"
else
  echo "FAIL keys: saved '$saved', title '$title', printed '$printed'"
  status=1
fi
exit $status
