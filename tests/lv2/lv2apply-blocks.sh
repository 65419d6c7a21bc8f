#!/usr/bin/env bash
# lv2apply offers no features at all (no urid:map, no options) and runs blocks of one frame: the plug-in must
# still instantiate and play the module's default curve, equal sample for sample to vlhost process --block 1
# with an empty text (the module's default).
# Usage: lv2apply-blocks.sh VLHOST BUNDLE WORK_DIR
set -euo pipefail
vlhost=$1 bundle=$2 work=$3
command -v lv2apply >/dev/null || { echo "lv2apply missing, skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/samples.sh"
make_input "$work/stereo.wav"
sox "$work/stereo.wav" "$work/in.wav" remix 1 2>/dev/null
lv2apply -i "$work/in.wav" -o "$work/lv2apply.wav" "$uri"
"$vlhost" process --in "$work/in.wav" --out "$work/vlhost.wav" --shape "" --block 1 >/dev/null
same_samples "$work/lv2apply.wav" "$work/vlhost.wav" "lv2apply"
# The default curve is the identity within -0.5..0.5 and flat beyond: the loud input must come out clipped.
cmp -s <(samples "$work/lv2apply.wav") <(samples "$work/in.wav") && { echo "FAIL: output equals input"; exit 1; }
echo "PASS"
