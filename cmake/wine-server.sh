#!/usr/bin/env bash
# Starts (up) or stops (down) the one Wine server of a build's prefix for a test run.
#
# Without a server kept running, the first Wine program of the run starts one, and the server inherits that
# test's output pipe: CTest then waits for the pipe to close, which is when the last Wine program of the
# whole run has ended, so that one test seems to take minutes. A server started here with its output going
# nowhere serves every test of the run and holds no test's output.
#
#   wine-server.sh up|down PREFIX
set -euo pipefail
export WINEPREFIX=${2:?usage: wine-server.sh up|down PREFIX} WINEDEBUG=-all
case $1 in
  up)
    # A server left from an earlier run may hold that run's pipes: end it and start this run's own (in a
    # fresh build the prefix's folder is made first: the server starts in it).
    wineserver -k 2>/dev/null || true
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot -i </dev/null >/dev/null 2>&1
    ;;
  down)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: wine-server.sh up|down PREFIX" >&2
    exit 2
    ;;
esac
