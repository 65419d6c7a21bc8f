# Sourced first by the Ardour sessions: JACK's dummy server now and then garbles its own socket protocol
# under Ardour on a loaded machine ("Unknown request", the engine halted), so the whole script runs once more,
# on servers of its own, when its first run fails; a wrong result in both runs is a failure, and a skip (77)
# is not retried.
if [ -z "${VL_ARDOUR_RETRY:-}" ]; then
  VL_ARDOUR_RETRY=1 bash "$0" "$@" && exit 0
  status=$?
  [ $status -eq 77 ] && exit 77
  echo "retrying once, on fresh JACK servers"
  VL_ARDOUR_RETRY=2 exec bash "$0" "$@"
fi
