# Helpers for the LV2 tests (sourced): the bundle on LV2_PATH alone, and sound files compared as raw floats.
export LV2_PATH=$(cd "$(dirname "$bundle")" && pwd)
export HOME=$work/home # hosts keep their own settings and presets here, not in the user's
mkdir -p "$HOME"
uri=urn:vl-lv2:velarion-waveshaper

# samples FILE: the file's samples as raw 32-bit floats, interleaved, no header.
samples() { sox "$1" -t f32 - 2>/dev/null; }

# same_samples A B WHAT: equal sample for sample, or the first difference and exit 1.
same_samples() {
  if ! cmp -s <(samples "$1") <(samples "$2"); then
    echo "FAIL: $3: $(cmp <(samples "$1") <(samples "$2") 2>&1 | head -1)"
    exit 1
  fi
  [ "$(samples "$1" | wc -c)" -gt 0 ] || { echo "FAIL: $3: no samples"; exit 1; }
}

# The input: two channels of different sines, loud enough (peak 0.7, that is 7 V) to reach both flat ends of
# every curve, which spans -0.5 to +0.5.
make_input() {
  sox -n -r 48000 -c 2 -b 32 -e float "$1" synth 0.25 sine 440 sine 1013 vol 0.7 remix 1 2 2>/dev/null
}
