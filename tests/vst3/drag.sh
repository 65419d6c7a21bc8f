# Sourced by the VST 3 view tests: drag_along WINDOW PATH [OX OY] presses the left button at the first point
# of PATH (X,Y:X,Y[:X,Y...], as vlhost panel --drag takes it), moves through the others and releases at the
# last; the points are offset by OX,OY within WINDOW (where the view sits inside a host's frame).
drag_along() {
  local window=$1 ox=${3:-0} oy=${4:-0} point
  local -a points
  IFS=':' read -r -a points <<<"$2"
  xdotool mousemove --window "$window" $((ox + ${points[0]%,*})) $((oy + ${points[0]#*,}))
  xdotool mousedown 1
  for point in "${points[@]:1}"; do
    xdotool mousemove --window "$window" $((ox + ${point%,*})) $((oy + ${point#*,}))
    sleep 0.05
  done
  xdotool mouseup 1
}
