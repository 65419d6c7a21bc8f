#!/usr/bin/env bash
# The SDK's validator on a bundle: every test of it passes (its result line says 0 failed, and it says so for
# each class it checks). Its output goes to a file first: under Wine a server the run starts may outlive it
# holding whatever output it inherited, and the test would wait for that server instead of the validator.
# Usage: validator.sh RUNNER VALIDATOR BUNDLE OUTPUT   (RUNNER: ';'-separated, empty natively)
set -uo pipefail
IFS=';' read -r -a runner <<<"$1"
validator=$2 bundle=$3 output=$4
if [ -n "${runner[0]:-}" ]; then bundle="Z:${bundle//\//\\}"; fi # Wine maps the root folder to drive Z:
"${runner[@]}" "$validator" "$bundle" >"$output" 2>&1 </dev/null
status=$?
tr -d '\r' <"$output" | grep -E "^(Result|Invalid Module)|tests failed|\[Failed\]"
[ $status -eq 0 ] || { echo "FAIL: the validator exits with $status"; exit 1; }
results=$(tr -d '\r' <"$output" | grep -cE '^Result: [0-9]+ tests passed, 0 tests failed$')
failed=$(tr -d '\r' <"$output" | grep -cE 'tests failed' )
[ "$results" -gt 0 ] && [ "$results" -eq "$failed" ] || { echo "FAIL: not every validator test passes"; exit 1; }
echo PASS
