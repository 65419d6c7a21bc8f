#!/usr/bin/env bash
# cpack in a build folder makes the package of that build; unpacked, it holds exactly the listed files, the
# module libraries in it are the ones built, and each loads and shows the project version.
# usage: check-package.sh BUILD_DIR PACKAGE_NAME VERSION LIBRARIES FILE...
#   LIBRARIES: the module libraries, comma-separated (waveshaper.dll,drive.dll); FILE: the other entries, a
#   FILE ending in "?" one that may be there or not (a part that another build makes)
set -euo pipefail
build_dir=$1 package=$2 version=$3
IFS=, read -r -a libraries <<<"$4"
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build_dir" && cpack -B "$work" >/dev/null)
archive=$(find "$work" -maxdepth 1 -name "$package.zip" -o -maxdepth 1 -name "$package.tar.gz")
[ -n "$archive" ] || { echo "FAIL: cpack made no $package archive:"; ls "$work"; exit 1; }
echo "package: $(basename "$archive"), $(stat -c %s "$archive") bytes"

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$archive")
contents=$(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | sort)
expected=$(for f in "${libraries[@]}" "$@"; do
  if [[ $f != *'?' ]]; then
    echo "$package/$f"
  elif grep -qxF "$package/${f%?}" <<<"$contents"; then
    echo "$package/${f%?}"
  fi
done | sort)
if [ "$contents" != "$expected" ]; then
  echo "FAIL: the package holds:"; sed 's/^/  /' <<<"$contents"; echo "expected:"; sed 's/^/  /' <<<"$expected"
  exit 1
fi

for library in "${libraries[@]}"; do
  # A DLL is packed as built; an ELF library gets its run path rewritten by the install.
  if [[ $library == *.dll ]]; then
    cmp "$build_dir/$library" "$work/unpacked/$package/$library" ||
      { echo "FAIL: the packed $library is not the one built"; exit 1; }
  fi

  # The unpacked library loads and tells its version: a DLL under Wine through its version resource, the
  # native package through its own vlhost.
  if [[ $library == *.dll ]]; then
    info=$(cd "$build_dir" && WINEPREFIX="$build_dir/wineprefix" WINEDEBUG=-all \
      wine ./vlhost.exe info --lib "$work/unpacked/$package/$library" | tr -d '\r')
    expected_version="file version    $version.0"
  else
    info=$("$work/unpacked/$package/vlhost" info --lib "$work/unpacked/$package/$library")
    info+=$'\n'$("$work/unpacked/$package/vlhost" --version)
    expected_version="vlhost $version"
  fi
  echo "$library:"
  grep -E '^(file version|product|  name) ' <<<"$info" || true
  grep -q '^  name          ' <<<"$info" || { echo "FAIL: the unpacked $library did not load"; exit 1; }
  grep -qx "$expected_version" <<<"$info" || { echo "FAIL: no line \"$expected_version\" for $library"; exit 1; }
done
