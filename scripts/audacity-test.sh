#!/usr/bin/env bash
# The LV2 bundles in Audacity, headless through its scripting pipe: both listed under their publisher, each
# preset applied by name equal to vlhost process. Apart from scripts/test.sh: Audacity takes the user's one
# pair of script pipes, and starts twice.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset native -DVL_AUDACITY_TEST=ON >/dev/null
cmake --build --preset native
ctest --preset native -R '^audacity_'
