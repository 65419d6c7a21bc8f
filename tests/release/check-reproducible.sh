#!/usr/bin/env bash
# A second build of the libraries from a copy of the sources, in other folders with names of another length,
# gives the same bytes as the build at hand: each library and its debug file.
# usage: check-reproducible.sh SOURCE_DIR BUILD_DIR PRESET TARGET FILE [TARGET FILE...]
set -euo pipefail
source_dir=$1 build_dir=$2 preset=$3
shift 3
targets=() files=()
while [ $# -ge 2 ]; do targets+=("$1"); files+=("$2"); shift 2; done
work=$(mktemp -d /tmp/vl-reproducible-elsewhere.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The sources as they are now, committed or not; no build output.
mkdir "$work/another-source-folder"
tar -C "$source_dir" --exclude=./build --exclude=./out --exclude=./.git -cf - . |
  tar -C "$work/another-source-folder" -xf -
cmake -S "$work/another-source-folder" -B "$work/another-source-folder/elsewhere/b" --preset "$preset" >/dev/null
cmake --build "$work/another-source-folder/elsewhere/b" --target "${targets[@]}" -j "${VL_REPRODUCIBLE_JOBS:-2}" >/dev/null

status=0
for file in "${files[@]}"; do
  for f in "$file" "$file.debug"; do
    here=$(sha256sum <"$build_dir/$f" | cut -d' ' -f1)
    there=$(sha256sum <"$work/another-source-folder/elsewhere/b/$f" | cut -d' ' -f1)
    echo "$f: $here ($build_dir)"
    echo "$f: $there (second build)"
    [ "$here" = "$there" ] || { echo "FAIL: $f differs between the two builds"; status=1; }
  done
done
exit $status
