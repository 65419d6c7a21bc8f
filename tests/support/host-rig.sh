# Sourced by the tests that run real plug-in hosts: JACK servers (dummy backend, under names nobody else uses;
# hosts find them through JACK_DEFAULT_SERVER) and an X server of the test's own (Xvfb picks a free display
# number itself), all stopped by process id when the test ends. Needs $work. Sourced before the script
# shifts its arguments: it may start the script again.

# JACK keeps one table of at most 8 servers in /dev/shm for the whole machine, and a server that is killed
# rather than stopped keeps its row until a server of the same name starts: with names of their own, eight
# killed servers leave no row for any test's server, until someone clears the table. Where the system allows
# it the script runs again in a mount namespace with a /dev/shm of its own, so that no test's servers stay
# in the machine's table (and no other program's servers are in sight).
if [ -z "${VL_PRIVATE_SHM:-}" ] && unshare -m true 2>/dev/null; then
  VL_PRIVATE_SHM=1 exec unshare -m bash -c \
    'mount -t tmpfs -o mode=1777 vl-shm /dev/shm 2>/dev/null || true; exec bash "$0" "$@"' "$0" "$@"
fi
pids=()

# stop_process PID: SIGTERM, then SIGKILL after 10 s. A host may hang on its way out (jalv in libjack's
# jack_client_close under load); the test then ends with its verdict rather than at its timeout.
stop_process() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
stop_all() { for p in "${pids[@]}"; do stop_process "$p"; done; }
trap stop_all EXIT

# start_jack NAME: a JACK dummy server of this test's own ($jack its process id, its log
# $work/jackd-NAME.log). A client timeout of 10 s (-t): on a loaded machine the default 500 ms let the server
# drop its clients.
start_jack() {
  export JACK_DEFAULT_SERVER=vl-$1-$$-$RANDOM
  # A host that comes before the server is up must fail, not start a default server of its own.
  export JACK_NO_START_SERVER=1
  jackd -n "$JACK_DEFAULT_SERVER" -t 10000 -d dummy -r 48000 -p 256 >"$work/jackd-$1.log" 2>&1 &
  jack=$!
  pids+=($jack)
  for _ in $(seq 150); do jack_lsp >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "FAIL: the JACK server did not start"; cat "$work/jackd-$1.log"; exit 1
}
stop_jack() { stop_process "$jack"; }

# start_display SCREEN: SCREEN as Xvfb takes it, WxHxD; exports DISPLAY.
start_display() {
  Xvfb -displayfd 3 -noreset -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$work/display")"
}
start_jack_and_display() { start_jack host; start_display "$1"; }

# wait_for WHAT COMMAND...: until the command succeeds, at most 15 s.
wait_for() {
  local what=$1; shift
  for _ in $(seq 150); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "FAIL: $what did not happen"; exit 1
}
panel_window() { xdotool search --name '^vl-lv2-panel$' | head -n 1; }
