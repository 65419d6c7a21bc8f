#!/usr/bin/env bash
# ecasound, which sets a plug-in's control ports only (-elv2:URI,VALUE), chooses each preset through the
# preset port (scale point N is the N-th preset by name): the output equals vlhost process --preset NAME
# sample for sample; 0 ("as set") leaves the module's own default text.
# Usage: ecasound-presets.sh VLHOST BUNDLE PRESET_DIR WORK_DIR
set -euo pipefail
vlhost=$1 bundle=$2 presets=$3 work=$4
command -v ecasound >/dev/null || { echo "ecasound missing, skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/samples.sh"
make_input "$work/stereo.wav"
sox "$work/stereo.wav" "$work/in.wav" remix 1 2>/dev/null

# ecasound [VALUE] OUT: the input through the plug-in with the preset port at VALUE.
run_ecasound() {
  ecasound -q -f:f32_le,1,48000 -i "$work/in.wav" -o "$2" -elv2:"$uri,$1" >"$work/ecasound.log" 2>&1 ||
    { cat "$work/ecasound.log"; echo "FAIL: ecasound -elv2:$uri,$1"; exit 1; }
}

run_ecasound 0 "$work/as-set.eca.wav"
"$vlhost" process --in "$work/in.wav" --out "$work/as-set.vlhost.wav" --shape "" >/dev/null
same_samples "$work/as-set.eca.wav" "$work/as-set.vlhost.wav" "port 0 (as set)"
echo "0 (as set): equal to the module's default curve"
n=0
while read -r name; do
  n=$((n + 1))
  run_ecasound "$n" "$work/$name.eca.wav"
  "$vlhost" process --in "$work/in.wav" --out "$work/$name.vlhost.wav" --preset "$name" >/dev/null
  same_samples "$work/$name.eca.wav" "$work/$name.vlhost.wav" "port $n ($name)"
  echo "$n ($name): equal"
done < <(cd "$presets" && ls -- *.shape | sed 's/\.shape$//' | LC_ALL=C sort)
cmp -s <(samples "$work/hard-clip.eca.wav") <(samples "$work/identity.eca.wav") &&
  { echo "FAIL: hard-clip and identity sound the same"; exit 1; }
echo "PASS: $n presets chosen by the port"
