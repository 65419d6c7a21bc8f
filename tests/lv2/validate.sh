#!/usr/bin/env bash
# lv2_validate (the LV2 schemas, through sord_validate) on the bundle: no error. Then on a copy with one port
# index made a string: the validator must find that error, so that a pass above means something.
# Usage: validate.sh BUNDLE WORK_DIR
set -euo pipefail
bundle=$1 work=$2
command -v lv2_validate >/dev/null && command -v sord_validate >/dev/null ||
  { echo "lv2_validate or sord_validate missing, skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work"

report=$(lv2_validate "$bundle"/*.ttl 2>&1)
summary=$(grep -E '^Found [0-9]+ errors' <<<"$report") || { echo "$report"; echo "FAIL: no summary"; exit 1; }
echo "bundle: $summary"
[[ $summary == "Found 0 errors"* ]] || { echo "$report" | grep -i error; echo "FAIL: the bundle has errors"; exit 1; }

cp -r "$bundle" "$work/broken.lv2"
ttl=$(ls "$work/broken.lv2"/*.ttl | grep -v -e manifest.ttl -e presets.ttl)
sed -i '0,/lv2:index 0 ;/s//lv2:index "first" ;/' "$ttl"
grep -q 'lv2:index "first"' "$ttl" || { echo "FAIL: could not break the copy"; exit 1; }
broken=$(lv2_validate "$work/broken.lv2"/*.ttl 2>&1 || true)
summary=$(grep -E '^Found [0-9]+ errors' <<<"$broken") || { echo "$broken"; echo "FAIL: no summary"; exit 1; }
echo "broken copy: $summary"
[[ $summary != "Found 0 errors"* ]] || { echo "FAIL: the broken index went unnoticed"; exit 1; }
grep -q 'index' <<<"$broken" || { echo "$broken"; echo "FAIL: the error found is not the broken index"; exit 1; }
echo "PASS"
