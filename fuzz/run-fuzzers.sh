#!/usr/bin/env bash
# Runs each built fuzzer for SECONDS on a scratch copy of its seed corpus (the committed corpus is never
# written), as many at a time as the machine has cores (VL_FUZZ_JOBS to choose), and prints one summary line
# per fuzzer in the order of their names. Exits 1 when any fuzzer finds something or is missing; the finding
# and the log are kept in BUILD/fuzz-findings/<fuzzer>/.
#
#   fuzz/run-fuzzers.sh SECONDS [BUILD]     BUILD defaults to build/asan
set -uo pipefail

seconds=${1:?usage: run-fuzzers.sh SECONDS [BUILD]}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$root/build/asan}" && pwd) || exit 1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

jobs=${VL_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 1)}

# Runs one fuzzer and writes its summary line to $scratch/<fuzzer>.line; exits 1 on a finding.
fuzz_one() {
  local fuzzer=$1 binary=$build/$1 work=$scratch/$1
  local line=$scratch/$fuzzer.line
  if [ ! -x "$binary" ]; then
    echo "$fuzzer: MISSING ($binary not built)" >"$line"
    return 1
  fi
  mkdir -p "$work/corpus" "$work/findings"
  cp "$root/fuzz/corpus/$fuzzer/"* "$work/corpus/" 2>/dev/null || true
  local log=$work/log rc runs added
  # -timeout: a single input that takes this long is a finding too (a paint or a stretch that never ends).
  "$binary" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$work/corpus" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  added=$(sed -n 's/^stat::new_units_added: *//p' "$log" | tail -n 1)
  if [ "$rc" -eq 0 ]; then
    # The log's size shows whether the code under test writes on its own (a library's notes per input).
    echo "$fuzzer: PASS ${seconds}s, ${runs:-?} runs, ${added:-0} new inputs, no finding, log $(($(stat -c %s "$log") / 1024)) KB" >"$line"
    return 0
  fi
  local keep=$build/fuzz-findings/$fuzzer what
  rm -rf "$keep"
  mkdir -p "$keep"
  cp "$work/findings/"* "$keep/" 2>/dev/null || true
  cp "$log" "$keep/log"
  what=$(grep -m 1 -E 'property broken|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error' "$log")
  echo "$fuzzer: FAIL after ${runs:-?} runs: ${what:-exit $rc} (input and log in $keep)" >"$line"
  return 1
}

# Every fuzz/fuzz_*.cpp is a fuzzer.
fuzzers=()
for source in "$root"/fuzz/fuzz_*.cpp; do
  fuzzers+=("$(basename "$source" .cpp)")
done
status=0
running=0
for fuzzer in "${fuzzers[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$fuzzer" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
for fuzzer in "${fuzzers[@]}"; do
  cat "$scratch/$fuzzer.line"
done
exit $status
