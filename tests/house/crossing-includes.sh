#!/usr/bin/env bash
# Both guards of who includes whom refuse a crossing include:
#   the build: a file compiled with a target's include roots cannot include another library's header that the
#   target does not link (each INCLUDES_DIR/TARGET.txt holds the target's include folders, one per line);
#   check-includes.sh: a tree in which one file includes across a line fails, naming the file.
# Usage: crossing-includes.sh SOURCE_DIR INCLUDES_DIR CXX
set -uo pipefail
source_dir=$1 includes=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# target | header | compiles
while IFS='|' read -r target header expected; do
  flags=()
  while IFS= read -r dir; do [ -n "$dir" ] && flags+=("-I$dir"); done < <(tr ';' '\n' <"$includes/$target.txt")
  if echo "#include \"$header\"" | "$cxx" -std=c++17 -fsyntax-only -x c++ "${flags[@]}" - 2>/dev/null; then
    got=yes
  else
    got=no
  fi
  if [ "$got" = "$expected" ]; then
    echo "build: $target including $header: compiles $got"
  else
    echo "FAIL: build: $target including $header: compiles $got, expected $expected"
    status=1
  fi
done <<'PROBES'
drive_code|processor/ProcessorModule.h|yes
drive_code|waveshaper/ShapeText.h|no
drive_code|core/Instance.h|no
waveshaper_code|waveshaper/ShapeText.h|yes
waveshaper_code|drive/GainText.h|no
vl_frameworks|editor/EditorModule.h|yes
vl_frameworks|waveshaper/ShapeText.h|no
vl_frameworks|drive/GainText.h|no
PROBES

# file planted in an empty tree | its include | check-includes.sh passes
while IFS='|' read -r file header expected; do
  rm -rf "$work/tree" && mkdir -p "$work/tree/$(dirname "$file")"
  echo "#include \"$header\"" >"$work/tree/$file"
  if out=$(bash "$source_dir/tests/house/check-includes.sh" "$work/tree"); then got=yes; else got=no; fi
  if [ "$got" = "$expected" ] && { [ "$got" = yes ] || grep -q "$file" <<<"$out"; }; then
    echo "check: $file including $header: passes $got"
  else
    echo "FAIL: check: $file including $header: passes $got, expected $expected: $out"
    status=1
  fi
done <<'PLANTS'
modules/shaper/Shaper.cpp|editor/EditorModule.h|yes
modules/shaper/Shaper.cpp|drive/GainText.h|no
examples/drive/Drive.cpp|waveshaper/ShapeText.h|no
examples/drive/Drive.cpp|../../host/core/Instance.h|no
src/editor/Editor.cpp|waveshaper/WaveshaperEditor.h|no
src/text/Text.cpp|drive/GainText.h|no
src/gdi/Raster.cpp|editor/Gdi.h|no
host/core/Instance.cpp|cli/Verb.h|no
PLANTS
exit $status
