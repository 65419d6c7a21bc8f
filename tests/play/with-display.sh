#!/usr/bin/env bash
# Runs a command under a virtual display of its own; 77 (skipped) without Xvfb. Xvfb picks the display
# number itself (-displayfd), so that tests and other users starting displays at the same moment never
# collide on one, as they can with xvfb-run -a. The screen is 800x600 unless VL_SCREEN names another (WxHxD).
command -v Xvfb >/dev/null || { echo "with-display: Xvfb missing, skipped"; exit 77; }
number=$(mktemp)
Xvfb -displayfd 3 -noreset -screen 0 ${VL_SCREEN:-800x600x24} -nolisten tcp 3>"$number" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number"' EXIT
for _ in $(seq 100); do
  [ -s "$number" ] && break
  sleep 0.1
done
[ -s "$number" ] || { echo "with-display: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$number")"
"$@"
