#!/usr/bin/env bash
# The VST 3 bundles as the package carries them: each bundle holds the parts as built (the Windows zip the
# 32-bit one of its own build and the 64-bit one exactly when the win64 build beside it holds that), each part
# is the system's own kind of library, the COPYING is the GPL v3, and the SDK's validator passes on the
# unpacked bundle with every part it holds (natively, or under Wine with the validator of each Windows build).
# The zip's preset files are the native build's, where it holds them.
# usage: check-vst3-package.sh BUILD_DIR PACKAGE_NAME VALIDATOR_SH SDK_COPYING WIN64_BUILD_DIR NATIVE_BUILD_DIR
#                              NAME...
set -euo pipefail
build_dir=$1 package=$2 validator_sh=$3 copying=$4 win64_dir=$5 native_dir=$6
shift 6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
preset_files() { if [ -d "$1/presets" ]; then (cd "$1" && find presets -name '*.vstpreset' | sort); fi; }

(cd "$build_dir" && cpack -B "$work" >/dev/null)
mkdir "$work/unpacked"
archive=$(find "$work" -maxdepth 1 -name "$package.zip" -o -maxdepth 1 -name "$package.tar.gz")
(cd "$work/unpacked" && cmake -E tar xf "$archive")
top=$work/unpacked/$package

if [[ $archive == *.zip ]]; then
  place=$top
  grep -qF 'C:\Program Files\Common Files\VST3' "$top/INSTALL.txt" || fail "INSTALL.txt names no VST 3 folder"
  # part folder, the file command's words for its libraries, the build that made it
  parts=("x86-win:^PE32 executable \\(DLL\\).* Intel 80386:$build_dir")
  [ -d "$win64_dir/vst3" ] && parts+=("x86_64-win:^PE32\\+ executable \\(DLL\\).* x86-64:$win64_dir")
else
  place=$top/lib/vst3
  parts=("x86_64-linux:^ELF 64-bit LSB shared object, x86-64,:$build_dir")
fi

for name in "$@"; do
  bundle=$place/$name.vst3
  cmp "$copying" "$bundle/COPYING" || fail "$name.vst3/COPYING is not the SDK's licence"
  head -n 3 "$bundle/COPYING" | grep -q 'Version 3' || fail "$name.vst3/COPYING is not the GPL v3"
  if [[ $archive == *.zip ]]; then
    made=$(preset_files "$native_dir/vst3/$name.vst3/Contents/Resources")
    packed=$(preset_files "$bundle/Contents/Resources")
    [ "$made" = "$packed" ] || fail "$name.vst3 holds the preset files $(echo $packed), expected $(echo $made)"
    for file in $made; do
      cmp "$native_dir/vst3/$name.vst3/Contents/Resources/$file" "$bundle/Contents/Resources/$file" ||
        fail "$name.vst3/Contents/Resources/$file is not the native build's"
    done
    echo "$name.vst3: $(wc -w <<<"$made") preset files, the native build's"
  fi
  held=$(cd "$bundle/Contents" && find . -mindepth 1 -maxdepth 1 -type d ! -name Resources | sed 's|^\./||' | sort)
  want=$(for part in "${parts[@]}"; do echo "${part%%:*}"; done | sort)
  [ "$held" = "$want" ] || fail "$name.vst3 holds the parts $(echo $held), expected $(echo $want)"
  for part in "${parts[@]}"; do
    IFS=: read -r arch kind from <<<"$part"
    # An ELF part's run paths are the build's: the install copies the folder as it is.
    diff -r "$from/vst3/$name.vst3/Contents/$arch" "$bundle/Contents/$arch" ||
      fail "$name.vst3/Contents/$arch is not the part $from built"
    while read -r library; do
      file -b "$library" | grep -qE "$kind" || fail "$library is $(file -b "$library")"
    done < <(find "$bundle/Contents/$arch" -type f)
    echo "$name.vst3/Contents/$arch: $(find "$bundle/Contents/$arch" -type f | wc -l) files, as built"
  done
  for part in "${parts[@]}"; do
    IFS=: read -r arch kind from <<<"$part"
    if [[ $arch == *-win ]]; then
      runner="env;WINEPREFIX=$from/wineprefix;WINEDEBUG=-all;wine"
      validator=$from/vst3-validator.exe
    else
      runner="" validator=$from/vst3-validator
    fi
    echo "validator ($arch) on the packed $name.vst3:"
    bash "$validator_sh" "$runner" "$validator" "$bundle" "$work/$name-$arch.txt" || fail "validator ($arch)"
  done
done
echo PASS
