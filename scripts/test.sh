#!/usr/bin/env bash
# Builds the presets and runs every test: natively, the 32-bit Windows build under Wine, the 64-bit Windows
# part of the VST 3 bundles under Wine, the native build again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzzer for a minute (as many at a time as there are cores).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
status=0

for preset in native win32 win64; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

echo "== native: tests"
ctest --preset native -j "$jobs" || status=1

echo "== win32: tests under Wine"
ctest --preset win32 -j "$jobs" || status=1
# No Wine process may outlive the run.
WINEPREFIX="$PWD/build/win32/wineprefix" wineserver -k 2>/dev/null || true

echo "== win64: the VST 3 bundles' 64-bit Windows part under Wine"
ctest --preset win64 -j "$jobs" || status=1
WINEPREFIX="$PWD/build/win64/wineprefix" wineserver -k 2>/dev/null || true

echo "== asan: the native suite under the sanitizers"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" || status=1

echo "== fuzzers: ${VL_FUZZ_SECONDS:-60} s each"
bash fuzz/run-fuzzers.sh "${VL_FUZZ_SECONDS:-60}" build/asan || status=1

[ $status -eq 0 ] && echo "test.sh: everything passed" || echo "test.sh: FAILURES above"
exit $status
