#!/usr/bin/env bash
# The main job: builds what is missing, then plays a generated test tone through the module on the soft
# saturation (process's default curve), analyses that curve and paints it on the panel, before and during a
# drag. Everything lands in out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target vlhost waveshaper

out=out/demo
mkdir -p "$out"
vlhost=build/native/vlhost

"$vlhost" process --save-input "$out/input.wav" --out "$out/output.wav"
"$vlhost" analyze --out "$out/analysis.png"
"$vlhost" panel --preset soft-saturation --size 400x300 --out "$out/panel.png"
# Point 5 (0 V) from the panel's centre 90 pixels down, 30 grid units: to -3 V.
"$vlhost" panel --preset soft-saturation --size 400x300 --drag 200,150:200,240 --hold --out "$out/panel-dragged.png"
echo "demo: sound files, the analysis and panel pictures in $out/"
