#!/usr/bin/env bash
# The build's check of a bundle it has just written: lilv (through lv2info, with the bundle alone on
# LV2_PATH) loads it without a complaint and finds the plug-in with the name, the ports and the presets the
# Turtle writer meant (FACTS: the URI, the name, the port count, then one preset label a line).
# Usage: lv2-bundle-check.sh LV2INFO BUNDLE_DIR FACTS STAMP
set -euo pipefail
lv2info=$1 bundle=$2 facts=$3 stamp=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/path"
ln -s "$bundle" "$scratch/path/$(basename "$bundle")"
fail() {
  echo "$(basename "$bundle") does not load as written: $1" >&2
  exit 1
}

uri=$(sed -n 1p "$facts")
name=$(sed -n 2p "$facts")
ports=$(sed -n 3p "$facts")
info=$(LV2_PATH=$scratch/path HOME=$scratch "$lv2info" "$uri" 2>"$scratch/complaints") || fail "lv2info $uri fails"
[ -s "$scratch/complaints" ] && fail "$(cat "$scratch/complaints")"
found=$(sed -n 's/^\tName: *//p' <<<"$info" | head -n 1)
[ "$found" = "$name" ] || fail "its name reads '$found', not '$name'"
found=$(grep -c -E '^	Port [0-9]+:$' <<<"$info" || true)
[ "$found" = "$ports" ] || fail "it has $found ports, not $ports"
found=$(awk '/^\tPresets:/ { on = 1; next } on && /^\t         / { sub(/^\t         /, ""); print; next } { on = 0 }' \
  <<<"$info" | LC_ALL=C sort)
wanted=$(tail -n +4 "$facts" | LC_ALL=C sort)
[ "$found" = "$wanted" ] || fail "its presets read '${found//$'\n'/, }', not '${wanted//$'\n'/, }'"
touch "$stamp"
