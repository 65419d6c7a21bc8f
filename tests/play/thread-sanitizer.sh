#!/usr/bin/env bash
# Builds the real-time runner's test with ThreadSanitizer in a folder of its own and runs it: any data race
# between the window side and the audio side fails the run.
# Usage: thread-sanitizer.sh SOURCE_DIR BUILD_DIR MODULE_SO VLGDI_SO MIXER_SO GENERATOR_SO MANY_PINS_SO
set -euo pipefail
source=$1 build=$2 module=$3 gdi=$4 mixer=$5 generator=$6 many=$7
cmake -S "$source/tests/play/tsan" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVL_ROOT="$source" -DVL_MODULE="$module" -DVL_GDI="$gdi" -DVL_MIXER="$mixer" -DVL_GENERATOR="$generator" \
  -DVL_MANY_PINS="$many" >/dev/null
cmake --build "$build" -j 4 >/dev/null
TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" "$build/realtime_runner_tsan"
