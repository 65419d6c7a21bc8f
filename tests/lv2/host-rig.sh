# Sourced by the tests that run real LV2 hosts: a JACK server (dummy backend, under a name nobody else uses;
# hosts find it through JACK_DEFAULT_SERVER) and an X server of the test's own (Xvfb picks a free display
# number itself), both stopped by process id when the test ends. Needs $work.
pids=()
# A host may hang on its way out (jalv in libjack's jack_client_close under load): each process gets 10 s
# after SIGTERM, then SIGKILL, so that the test ends with its verdict rather than at its timeout.
stop_all() {
  for p in "${pids[@]}"; do
    kill "$p" 2>/dev/null || continue
    for _ in $(seq 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
}
trap stop_all EXIT

# start_jack_and_display SCREEN: SCREEN as Xvfb takes it, WxHxD.
start_jack_and_display() {
  export JACK_DEFAULT_SERVER=vl-lv2-$$-$RANDOM
  # A host that comes before the server is up must fail, not start a default server of its own.
  export JACK_NO_START_SERVER=1
  jackd -n "$JACK_DEFAULT_SERVER" -t 10000 -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
  pids+=($!)
  Xvfb -displayfd 3 -noreset -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$work/display")"
  for _ in $(seq 150); do jack_lsp >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "FAIL: the JACK server did not start"; cat "$work/jackd.log"; exit 1
}

# wait_for WHAT COMMAND...: until the command succeeds, at most 15 s.
wait_for() {
  local what=$1; shift
  for _ in $(seq 150); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "FAIL: $what did not happen"; exit 1
}
panel_window() { xdotool search --name '^vl-lv2-panel$' | head -n 1; }
