#!/usr/bin/env bash
# The LV2 bridge in Ardour, headless: a session with two tracks and two presets meters what vlhost process
# predicts, saves and reloads the same. Apart from scripts/test.sh: it wants a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset native -DVL_ARDOUR_TEST=ON >/dev/null
cmake --build --preset native
ctest --preset native -R ardour_session
