#!/usr/bin/env bash
# The presets' gallery, made by the built vlhost: for each preset its panel (400x300) and the spectrum of
# a 1 kHz sine at -6 dB through it, into docs/gallery/, with docs/gallery/gallery.md showing them side by
# side; and the README's analysis picture, docs/analysis.png.
set -euo pipefail
cd "$(dirname "$0")/.."

vlhost=${VLHOST:-build/native/vlhost}
[ -x "$vlhost" ] || { echo "gallery: build vlhost first (cmake --build --preset native)" >&2; exit 1; }

out=docs/gallery
mkdir -p "$out"
rm -f "$out"/*.png
{
  echo "| preset | panel | spectrum of 1 kHz at -6 dB |"
  echo "|---|---|---|"
} >"$out/gallery.md"

"$vlhost" presets | tail -n +2 | while read -r name thd_db thd_percent description; do
  # A curve without a fundamental has words for its THD, "no fundamental", in place of the two figures.
  thd="THD $thd_db dB"
  [ "$thd_db $thd_percent" = "no fundamental" ] && thd="no fundamental"
  "$vlhost" panel --preset "$name" --size 400x300 --out "$out/$name-panel.png" >/dev/null 2>&1
  "$vlhost" analyze --preset "$name" --plot spectrum --out "$out/$name-harmonics.png" >/dev/null 2>&1
  echo "| **$name**<br>$thd<br>$description | ![$name panel]($name-panel.png) | ![$name harmonics]($name-harmonics.png) |" \
    >>"$out/gallery.md"
  echo "gallery: $name"
done

"$vlhost" analyze --preset hard-clip --compare soft-saturation --level 0 --out docs/analysis.png >/dev/null 2>&1
echo "gallery: pictures in $out/ and docs/analysis.png"
