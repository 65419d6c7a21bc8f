#!/usr/bin/env bash
# Runs a command under a virtual display of its own (Xvfb chooses a free number, -displayfd; -noreset keeps
# it up between the command's connections); 77 (skipped) without Xvfb.
command -v Xvfb >/dev/null || { echo "with-display: Xvfb missing, skipped"; exit 77; }
number=$(mktemp)
Xvfb -displayfd 3 -noreset -screen 0 800x600x24 -nolisten tcp 3>"$number" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number"' EXIT
for _ in $(seq 100); do
  [ -s "$number" ] && break
  sleep 0.1
done
[ -s "$number" ] || { echo "with-display: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$number")"
"$@"
