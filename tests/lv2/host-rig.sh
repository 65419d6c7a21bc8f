# Sourced by the tests that run real LV2 hosts: a JACK server (dummy backend, under a name nobody else uses;
# hosts find it through JACK_DEFAULT_SERVER) and an X server of the test's own (Xvfb picks a free display
# number itself), both stopped by process id when the test ends. Needs $work.
pids=()
stop_all() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; }
trap stop_all EXIT

# start_jack_and_display SCREEN: SCREEN as Xvfb takes it, WxHxD.
start_jack_and_display() {
  export JACK_DEFAULT_SERVER=vl-lv2-$$-$RANDOM
  jackd -n "$JACK_DEFAULT_SERVER" -t 10000 -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
  pids+=($!)
  Xvfb -displayfd 3 -noreset -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$work/display")"
  for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
}

# wait_for WHAT COMMAND...: until the command succeeds, at most 15 s.
wait_for() {
  local what=$1; shift
  for _ in $(seq 150); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "FAIL: $what did not happen"; exit 1
}
panel_window() { xdotool search --name '^vl-lv2-panel$' | head -n 1; }
