#!/usr/bin/env bash
# Builds the restore-during-run test with ThreadSanitizer in a folder of its own and runs it: any data race
# between the state thread and the audio thread fails the run.
# Usage: thread-sanitizer.sh SOURCE_DIR BUILD_DIR BUNDLE IDENTITY_CPP VLGDI_SO
set -euo pipefail
source=$1 build=$2 bundle=$3 identity=$4 gdi=$5
cmake -S "$source/tests/lv2/tsan" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVL_ROOT="$source" \
  -DVL_BUNDLE="$bundle" -DVL_IDENTITY="$identity" -DVL_GDI="$gdi" >/dev/null
cmake --build "$build" -j 4 >/dev/null
TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" "$build/lv2_restore_tsan"
