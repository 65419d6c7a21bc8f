#!/usr/bin/env bash
# The LV2 and the VST 3 bridges in Ardour, headless: sessions whose tracks meter what vlhost process
# predicts, save the plug-ins' texts and reload the same. Apart from scripts/test.sh: it wants a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset native -DVL_ARDOUR_TEST=ON >/dev/null
cmake --build --preset native
ctest --preset native -R ardour_session
