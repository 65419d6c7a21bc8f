#!/usr/bin/env bash
# A module made by `vlhost new` outside this tree, built against the kit as installed from the native and the
# win32 build into one temporary prefix, for both systems; it passes validate natively (its own ctest) and
# under Wine. Prints how long each step took.
# usage: outside-module.sh NATIVE_BUILD_DIR WIN32_BUILD_DIR
set -euo pipefail
native=$(realpath "$1") win32=$(realpath "$2")
if [ ! -x "$win32/vlhost.exe" ]; then
  echo "SKIP: build the win32 preset first ($win32/vlhost.exe)"; exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
export WINEPREFIX="$win32/wineprefix" WINEDEBUG=-all
step() { # NAME COMMAND...: runs the command quietly, its output shown only when it fails
  local start=$SECONDS name=$1
  shift
  if ! "$@" >"$work/step.log" 2>&1; then
    echo "FAIL: $name"; tail -n 30 "$work/step.log"; exit 1
  fi
  echo "$name: $((SECONDS - start)) s"
}

step "install the kit (native)" cmake --install "$native" --prefix "$prefix"
step "install the kit (win32)" cmake --install "$win32" --prefix "$prefix"
for file in lib/cmake/vl/vlConfig.cmake lib/cmake/vl/i686-w64-mingw32.cmake include/vl/vl.h \
            include/vlkit/processor/ProcessorModule.h lib/vl/Linux-x86_64/libvl_frameworks.a \
            lib/vl/Windows-i686/libvl_frameworks.a vlhost vlhost.exe; do
  [ -e "$prefix/$file" ] || { echo "FAIL: the prefix holds no $file"; exit 1; }
done

cd "$work"
begin=$SECONDS
step "vlhost new outside_level" "$prefix/vlhost" new outside_level
echo "generated project: $(cat outside_level/* | wc -l) lines in $(ls outside_level | wc -l) files"
# A folder that exists, or a name that is no C++ namespace, is refused and nothing is written.
for name in outside_level Outside 9lives out-side; do
  if "$prefix/vlhost" new "$name" >/dev/null 2>&1; then echo "FAIL: vlhost new $name was not refused"; exit 1; fi
done
[ "$(ls -d */ | tr -d '\n')" = "outside_level/prefix/" ] || { echo "FAIL: refused names wrote: $(ls)"; exit 1; }
step "build for this system" bash -c "cmake -S outside_level -B native -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH='$prefix' && cmake --build native"
step "its test: validate natively" ctest --test-dir native --output-on-failure
# Its LV2 bundle in a real LV2 host: at the default level of 1.0 the sound comes out as it went in.
sox -n -r 48000 -c 1 -b 32 -e floating-point in.wav synth 0.1 sine 440 gain -6
step "its LV2 bundle in lv2apply" env LV2_PATH="$work/native/lv2" lv2apply -i in.wav -o out.wav \
  urn:vl-lv2:vlm-outside-level
peak=$(sox -m -v 1 in.wav -v -1 out.wav -n stats 2>&1 | awk '/Pk lev dB/ {print $4}')
[ "$peak" = "-inf" ] || { echo "FAIL: lv2apply's output differs from its input (peak difference $peak dB)"; exit 1; }
step "build for Windows" bash -c "cmake -S outside_level -B win32 -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH='$prefix' -DCMAKE_TOOLCHAIN_FILE='$prefix/lib/cmake/vl/i686-w64-mingw32.cmake' \
  && cmake --build win32"
step "validate under Wine" bash -c "cd win32 && wine '$prefix/vlhost.exe' validate --lib outside_level.dll \
  | tr -d '\r' | tail -n 1 | grep -E '^[0-9]+ passed, 0 failed'"
echo "from vlhost new to a validated DLL: $((SECONDS - begin)) s"

# The DLL is the module's own: exactly the two exports, its own name and version in the resource.
objdump -p win32/outside_level.dll >headers.txt
awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && NF == 0 {on = 0} on {print $NF}' headers.txt >exports.txt
if [ "$(tr '\n' ' ' <exports.txt)" != "getModuleProperties makeModule " ]; then
  echo "FAIL: outside_level.dll exports $(tr '\n' ' ' <exports.txt)"; exit 1
fi
(cd win32 && wine "$prefix/vlhost.exe" info --lib outside_level.dll) | tr -d '\r' >info.txt
grep -qx 'product         outside_level 0.1.0' info.txt || { echo "FAIL: version resource:"; cat info.txt; exit 1; }
echo "outside_level.dll: the two exports, product outside_level 0.1.0"
