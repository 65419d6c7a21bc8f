#!/usr/bin/env bash
# The main job: builds what is missing, then plays a generated test tone through the module on its
# default curve and paints the default panel. Everything lands in out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target vlhost waveshaper

out=out/demo
mkdir -p "$out"
vlhost=build/native/vlhost

"$vlhost" process --save-input "$out/input.wav" --out "$out/output.wav"
"$vlhost" panel --out "$out/panel.png"
"$vlhost" panel --drag 50,50:50,80 --hold --out "$out/panel-dragged.png"
echo "demo: sound files and panel pictures in $out/"
