#!/usr/bin/env bash
# The bundle of a plain C module whose texts are Windows-1252, with presets named with a space, '"', '>',
# '&', '%', letters in UTF-8 and in Windows-1252: lilv loads it without a complaint (lv2ls, lv2info), with the
# names in UTF-8; lv2_validate finds no error; lv2file applies each preset by its name, the output the input
# times the preset's gain exactly. Then the build's load check on two broken copies (a preset IRI with a
# space, a name in raw Windows-1252, as the Turtle writer once wrote them): both refused, naming lilv's error.
# Usage: odd-names.sh BUNDLE PRESET_DIR CHECK_SCRIPT PYTHON WORK_DIR
set -euo pipefail
bundle=$1 presets=$2 check=$3 python=$4 work=$5
for tool in lv2ls lv2info lv2_validate lv2file sox; do
  command -v $tool >/dev/null || { echo "$tool missing, skipped"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/samples.sh"
uri=urn:vl-lv2:code-page-gain

lv2ls 2>"$work/lv2ls.err" | grep -qx "$uri" || { cat "$work/lv2ls.err"; echo "FAIL: lv2ls does not list $uri"; exit 1; }
info=$(lv2info "$uri" 2>"$work/lv2info.err")
[ -s "$work/lv2info.err" ] && { cat "$work/lv2info.err"; echo "FAIL: lilv complains"; exit 1; }
for line in $'\tName:              Gain à la crème – "café" <1252>' $'\t\tName:        Entrée' $'\t\tName:        Sortie €'; do
  grep -qxF "$line" <<<"$info" || { echo "$info"; echo "FAIL: lv2info shows no line '$line'"; exit 1; }
done
presets_shown=$(awk '/^\tPresets:/ { on = 1; next } on && /^\t         / { sub(/^\t         /, ""); print; next } { on = 0 }' <<<"$info" | LC_ALL=C sort)
expected=$(printf '%s\n' '100%' 'a>b & c' 'crème' 'my curve' 'say "hi"' 'été' | LC_ALL=C sort)
[ "$presets_shown" = "$expected" ] || { echo "$info"; echo "FAIL: the presets shown are not the six"; exit 1; }
echo "lv2ls, lv2info: the plug-in, its names in UTF-8 and six presets"

report=$(lv2_validate "$bundle"/*.ttl 2>&1)
grep -qE '^Found 0 errors' <<<"$report" || { echo "$report" | grep -i -e error -e warn; echo "FAIL: lv2_validate"; exit 1; }
echo "lv2_validate: $(grep -E '^Found' <<<"$report")"

sox -n -r 48000 -c 1 -b 32 -e float "$work/in.wav" synth 0.05 sine 440 vol 0.2 2>/dev/null
while read -r db name; do
  lv2file -i "$work/in.wav" -o "$work/out.wav" -P "$name" "$uri" >"$work/lv2file.log" 2>&1 ||
    { cat "$work/lv2file.log"; echo "FAIL: lv2file -P '$name'"; exit 1; }
  "$python" - "$work/in.wav" "$work/out.wav" "$db" "$name" <<'PY'
import struct, sys
import numpy as np
def samples(path):  # a float WAV's data chunk as it is (sox would read it through 32-bit integers)
    data = open(path, "rb").read()
    at = 12
    while at + 8 <= len(data):
        kind, size = struct.unpack_from("<4sI", data, at)
        if kind == b"data":
            return np.frombuffer(data[at + 8 : at + 8 + size], np.float32)
        at += 8 + size + (size & 1)
    sys.exit(f"FAIL: {path} has no data")
x, y, db = samples(sys.argv[1]), samples(sys.argv[2]), float(sys.argv[3])
want = x * np.float32(10.0 ** (db / 20.0))
if len(y) != len(x) or not np.array_equal(y, want):
    sys.exit(f"FAIL: preset '{sys.argv[4]}' is not {db} dB")
print(f"lv2file -P '{sys.argv[4]}': {db:+.0f} dB exactly")
PY
done <<'EOF_PRESETS'
6 my curve
-6 say "hi"
3 a>b & c
12 100%
-12 été
-3 crème
EOF_PRESETS

# The load check refuses what the writer once wrote.
mkdir -p "$work/raw-iri" "$work/raw-name"
cp -r "$bundle" "$work/raw-iri/" && cp -r "$bundle" "$work/raw-name/"
sed -i 's/#preset-my%20curve>/#preset-my curve>/' "$work/raw-iri/"*/*.ttl
sed -i 's/Gain à la crème/Gain \xe0 la cr\xe8me/' "$work/raw-name/"*/*.ttl
facts=$work/facts
printf '%s\n' "$uri" 'Gain à la crème – "café" <1252>' 5 '100%' 'a>b & c' 'crème' 'my curve' 'say "hi"' 'été' >"$facts"
bash "$check" lv2info "$bundle" "$facts" "$work/good.stamp" || { echo "FAIL: the check refuses the bundle itself"; exit 1; }
for broken in raw-iri raw-name; do
  if bash "$check" lv2info "$work/$broken/$(basename "$bundle")" "$facts" "$work/$broken.stamp" 2>"$work/$broken.err"; then
    echo "FAIL: the load check takes the copy with a $broken"
    exit 1
  fi
  echo "load check, $broken: $(head -n 1 "$work/$broken.err")"
done
echo "PASS"
