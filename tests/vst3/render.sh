#!/usr/bin/env bash
# A bundle renders a file equal sample for sample to vlhost process with the same texts, at blocks 1, 64 and
# 4096; its class id is the name-based UUID of the module's identifier; a state saved by one instance and loaded into another gives the same output; state chunks that are
# truncated, of another version, oversized or not UTF-8 are refused, with a log line, and the texts set
# before stay; a copy of the bundle without its module library (its drawing layer kept) offers no class, with a log line.
# Usage: render.sh RUNNER RENDER VLHOST BUNDLE MODULE PIN TEXT LEVEL WORK [PROGRAM PRESET_FILES]
#   RUNNER: the emulator that runs RENDER (';'-separated, empty natively); VLHOST: the reference host (and its
#   emulator, ';'-separated); MODULE: the module library for vlhost; PIN=TEXT: the text set on both sides;
#   LEVEL: the input sines' peak; PROGRAM: a program of the bundle, chosen through the controller, whose
#   render equals vlhost process --preset PROGRAM, as does PROGRAM.vstpreset loaded as a file from
#   PRESET_FILES (the bundle's own natively; under Wine the native build's, which the Windows package carries).
set -euo pipefail
IFS=';' read -r -a runner <<<"$1"
IFS=';' read -r -a vlhost <<<"$3"
render=$2 bundle=$4 module=$5 pin=$6 text=$7 level=$8 work=$9 program=${10:-} preset_files=${11:-}
here=$(cd "$(dirname "$0")" && pwd)
[ -x "${vlhost[-1]}" ] || { echo "reference host ${vlhost[-1]} not built, skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work" && cd "$work"
# Windows programs are given Windows paths for what they open by name.
# (Wine maps the root folder to drive Z:.)
path() { if [ -n "$1" ] && [ "${runner[0]:-}" != "" ]; then printf 'Z:%s\n' "${2//\//\\}"; else echo "$2"; fi; }
run() { "${runner[@]}" "$render" "$@"; }

sox -n -r 48000 -c 2 -b 32 -e float in.wav synth 0.25 sine 440 sine 1013 vol $level remix 1 2 2>/dev/null
python3 "$here/wav-data.py" in.wav >in.raw
"${vlhost[@]}" process --lib "$(path "${vlhost[1]:-}" "$module")" --pin "$pin=$text" --in in.wav --out ref.wav >/dev/null
python3 "$here/wav-data.py" ref.wav >ref.raw
b=$(path x "$bundle")
fail() { echo "FAIL: $*"; exit 1; }

for block in 1 64 4096; do
  run "$b" --in in.raw --channels 2 --block $block --text "$pin=$text" --out out$block.raw --save-state state$block
  cmp -s out$block.raw ref.raw || fail "block $block: $(cmp out$block.raw ref.raw | head -1)"
done
[ -s ref.raw ] || fail "no samples"
run "$b" --in in.raw --channels 2 --block 64 --out default.raw
cmp -s default.raw ref.raw && fail "the texts change nothing: the test would not see them lost"
run "$b" --in in.raw --channels 2 --block 64 --load-state state4096 --out loaded.raw
cmp -s loaded.raw ref.raw || fail "a state saved by one instance gives another output in the next"

if [ -n "$program" ]; then
  "${vlhost[@]}" process --lib "$(path "${vlhost[1]:-}" "$module")" --preset "$program" --in in.wav --out preset.wav \
    >/dev/null
  python3 "$here/wav-data.py" preset.wav >preset.raw
  run "$b" --in in.raw --channels 2 --block 64 --text "$pin=$text" --program "$program" --out program.raw \
    --save-state program.state
  cmp -s program.raw preset.raw || fail "program $program: $(cmp program.raw preset.raw | head -1)"
  cmp -s preset.raw ref.raw && fail "program $program sounds as the texts before it: the test would not see it"
  # The preset file of that name, loaded by the SDK's preset classes as a host's preset browser loads it.
  file=$preset_files/$program.vstpreset
  [ -f "$file" ] || fail "no $file (under Wine the native build writes the preset files: build it first)"
  run "$b" --in in.raw --channels 2 --block 64 --text "$pin=$text" --preset-file "$(path x "$file")" \
    --out preset-file.raw
  cmp -s preset-file.raw preset.raw || fail "$program.vstpreset: $(cmp preset-file.raw preset.raw | head -1)"
  echo "$program.vstpreset renders as vlhost process --preset $program"
fi

# The class id is the name-based UUID of the module's identifier, as Python's uuid module makes it.
id=$("${vlhost[@]}" info --lib "$(path "${vlhost[1]:-}" "$module")" | tr -d '\r' | sed -n 's/^  id  *//p')
want=$(python3 -c 'import sys, uuid, re
slug = re.sub("-+", "-", re.sub("[^a-z0-9]", "-", sys.argv[1].lower())).strip("-")
print(str(uuid.uuid5(uuid.NAMESPACE_URL, "urn:vl-vst3:" + slug)).replace("-", "").upper())' "$id")
run "$b" --classes | tr -d '\r' | grep -qx "Audio Module Class	[^	]*	$want" || fail "no audio effect of class $want"

# Bad chunks, each loaded after the good texts: refused, logged, the good texts kept.
word() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x00\\x00"; }
chunk() { printf VLST; word "$1"; word 0; word 1; word ${#pin}; printf %s "$pin"; word "$2"; }
head -c -3 state64 >truncated
{ chunk 2 4; printf 'abcd'; } >version
{ chunk 1 9000; head -c 9000 /dev/zero | tr '\0' a; } >oversized
{ chunk 1 2; printf '\xff\xfe'; } >not-utf8
for bad in truncated version oversized not-utf8; do
  out=$(run "$b" --in in.raw --channels 2 --block 64 --text "$pin=$text" --load-state $bad --out bad.raw 2>log | tr -d '\r')
  [ "$out" = "state refused" ] || fail "$bad: not refused"
  grep -q "vl-vst3: state refused" log || fail "$bad: no log line"
  cmp -s bad.raw ref.raw || fail "$bad: the texts before it were not kept"
done

# (The copy keeps the bundle's name: hosts find the plug-in library by it.)
mkdir lost && cp -r "$bundle" lost/
find lost -path '*/module/*' ! -name 'libvlgdi*' -type f -delete # the module library, not the drawing layer
classes=$(run "$(path x "$work/lost/$(basename "$bundle")")" --classes 2>log | tr -d '\r')
[ -z "$classes" ] || fail "a bundle without its module offers: $classes"
grep -q "vl-vst3: no plug-in: cannot load the module" log || fail "no log line for the missing module"
echo PASS
