#!/usr/bin/env bash
# lv2file with each preset (-P NAME, restored through the state interface) on a sound file, in lv2file's
# blocks of 512: the output equals vlhost process --preset NAME on the same file, sample for sample. The file
# is mono: given a stereo file, lv2file runs one instance per channel but writes the first channel only.
# Then the same with a copy of the bundle whose preset texts are written as a hand or another host may write
# them, typed xsd:string and language-tagged: each is restored as the plain text.
# Usage: lv2file-presets.sh VLHOST BUNDLE PRESET_DIR WORK_DIR
set -euo pipefail
vlhost=$1 bundle=$2 presets=$3 work=$4
command -v lv2file >/dev/null || { echo "lv2file missing, skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/samples.sh"
make_input "$work/stereo.wav"
sox "$work/stereo.wav" "$work/in.wav" remix 2 2>/dev/null
count=0
for file in "$presets"/*.shape; do
  name=$(basename "$file" .shape)
  lv2file -i "$work/in.wav" -o "$work/$name.lv2.wav" -P "$name" "$uri" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log"; echo "FAIL: lv2file -P $name"; exit 1; }
  "$vlhost" process --in "$work/in.wav" --out "$work/$name.vlhost.wav" --preset "$name" --block 512 >/dev/null
  same_samples "$work/$name.lv2.wav" "$work/$name.vlhost.wav" "preset $name"
  echo "$name: equal"
  count=$((count + 1))
done
# A preset that lv2file did not apply would give the default curve's output: make sure two differ.
cmp -s <(samples "$work/hard-clip.lv2.wav") <(samples "$work/identity.lv2.wav") &&
  { echo "FAIL: hard-clip and identity sound the same"; exit 1; }

mkdir -p "$work/typed" && cp -r "$bundle" "$work/typed/waveshaper.lv2"
sed -i -e '/#preset-hard-clip>/,/\] \./s/^\( *<[^>]*#shape> "[^"]*"\)$/\1^^<http:\/\/www.w3.org\/2001\/XMLSchema#string>/' \
  -e '/#preset-asymmetric>/,/\] \./s/^\( *<[^>]*#shape> "[^"]*"\)$/\1@en/' "$work/typed/waveshaper.lv2/presets.ttl"
grep -q 'XMLSchema#string>$' "$work/typed/waveshaper.lv2/presets.ttl" && grep -q '"@en$' "$work/typed/waveshaper.lv2/presets.ttl" ||
  { echo "FAIL: could not retype the copy's presets"; exit 1; }
for name in hard-clip asymmetric; do
  LV2_PATH=$work/typed lv2file -i "$work/in.wav" -o "$work/$name.typed.wav" -P "$name" "$uri" \
    >"$work/$name.typed.log" 2>&1 || { cat "$work/$name.typed.log"; echo "FAIL: lv2file -P $name, typed"; exit 1; }
  grep -q 'not a string' "$work/$name.typed.log" && { cat "$work/$name.typed.log"; echo "FAIL: $name refused"; exit 1; }
  same_samples "$work/$name.typed.wav" "$work/$name.vlhost.wav" "preset $name as a typed literal"
  echo "$name, typed: equal"
done
echo "PASS: $count presets, 2 of them typed"
