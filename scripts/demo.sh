#!/usr/bin/env bash
# The main job: builds what is missing, then plays a generated test tone through drive (+6 dB) and the
# waveshaper on the soft saturation (process's default curve), analyses that curve and paints both panels, the
# waveshaper's before and during a drag. Everything lands in out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target vlhost waveshaper drive

out=out/demo
mkdir -p "$out"
vlhost=build/native/vlhost

# The tone through drive, its gain as pin 0's text, then what drive made through the waveshaper.
"$vlhost" process --lib build/native/drive.so --pin gain=6.0 --save-input "$out/input.wav" --out "$out/driven.wav"
"$vlhost" process --in "$out/driven.wav" --out "$out/output.wav"
"$vlhost" panel --lib build/native/drive.so --pin gain=6.0 --out "$out/drive-panel.png"
"$vlhost" analyze --out "$out/analysis.png"
"$vlhost" panel --preset soft-saturation --size 400x300 --out "$out/panel.png"
# Point 5 (0 V) from the panel's centre 90 pixels down, 30 grid units: to -3 V.
"$vlhost" panel --preset soft-saturation --size 400x300 --drag 200,150:200,240 --hold --out "$out/panel-dragged.png"
echo "demo: sound files (input, driven, output), the analysis and panel pictures in $out/"
