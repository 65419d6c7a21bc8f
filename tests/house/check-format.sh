#!/usr/bin/env bash
# Every C and C++ file of the tree is formatted as the project's .clang-format says: a file that is not fails
# the test with the first lines clang-format would change. Vendored code (third_party/) keeps its own style.
# Usage: check-format.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 77; }
status=0
while IFS= read -r -d '' file; do
  if ! out=$(clang-format --dry-run -Werror "$file" 2>&1); then
    echo "$out" | head -n 6
    status=1
  fi
done < <(git ls-files -z -- '*.c' '*.cpp' '*.h' ':!third_party' 2>/dev/null) # vendored code keeps its own style
[ $status -eq 0 ] && echo "every C and C++ file is formatted"
exit $status
