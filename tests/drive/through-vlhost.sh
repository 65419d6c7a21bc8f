#!/usr/bin/env bash
# drive through the reference host as a user runs it: the generated tone through `vlhost process` with pin 0
# at "6.0" comes out 6.00 dB louder as sox measures the two files, and a drag on the panel 35 rows up from
# 0 dB prints the pin's new text, 10.0; the verbs set the gain by its pin's name.
# usage: through-vlhost.sh VLHOST DRIVE_LIBRARY
set -euo pipefail
vlhost=$1 drive=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$vlhost" process --lib "$drive" --pin gain=6 --save-input "$work/in.wav" --out "$work/out.wav" >/dev/null
rms() { sox "$1" -n stat 2>&1 | awk '/^RMS +amplitude/ {print $3}'; }
python3 - "$(rms "$work/in.wav")" "$(rms "$work/out.wav")" <<'PY'
import math, sys
rise = 20 * math.log10(float(sys.argv[2]) / float(sys.argv[1]))
print(f'level rise through drive at 6.0: {rise:.4f} dB (sox)')
sys.exit(0 if abs(rise - 6.0) <= 0.01 else f'FAIL: expected 6.00 +- 0.01 dB')
PY

text=$("$vlhost" panel --lib "$drive" --drag 30,104:30,69 --out "$work/panel.png" 2>/dev/null)
echo "panel after the drag: $text"
[ "$text" = "10.0" ] || { echo "FAIL: expected the text 10.0"; exit 1; }

# The gain set by its pin's name on every verb that takes texts; the waveshaper's --shape is refused.
text=$("$vlhost" panel --lib "$drive" --pin gain=-3 --out "$work/panel.png" 2>/dev/null)
[ "$text" = "-3" ] || { echo "FAIL: panel --pin gain=-3 printed '$text'"; exit 1; }
for verb in "process --out $work/x.wav" "panel --out $work/x.png" "play --no-audio"; do
  set +e
  words=$("$vlhost" $verb --lib "$drive" --shape 6.0 2>&1 >/dev/null)
  code=$?
  set -e
  [ $code -eq 2 ] && [[ "$words" == *"no text pin of that name (its text pins: gain)"* ]] ||
    { echo "FAIL: $verb --shape on drive: exit $code, '$words'"; exit 1; }
done
echo "panel --pin gain=-3 keeps -3; process, panel and play refuse --shape on drive"
