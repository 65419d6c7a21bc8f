#!/usr/bin/env bash
# Installs the Debian packages that building and testing need and that are missing.
# As root it installs them; otherwise it names them and exits 1.
set -euo pipefail

packages=(
  cmake ninja-build g++ googletest libbenchmark-dev libsndfile1-dev libmpg123-dev libstb-dev libcli11-dev
  g++-mingw-w64-i686 wine wine32:i386 clang libclang-rt-14-dev clang-format locales binutils python3
  libkissfft-dev libcairo2-dev fonts-dejavu-core sox python3-numpy
  libsdl2-dev xvfb xdotool imagemagick pulseaudio pulseaudio-utils x11-utils
  lv2-dev sordi lilv-utils lv2file jalv libqt5x11extras5 ecasound jackd2 libx11-dev patchelf ardour audacity
  g++-mingw-w64-x86-64-posix wine64
  swh-lv2 invada-studio-plugins-lv2 zam-plugins # the distortion plug-ins bench/lv2bench-rank.sh ranks against
)

# A comma-decimal locale, so that the locale tests run natively too.
test_locale=de_DE.UTF-8
have_locale() { locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; }

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

make_locale() {
  have_locale && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: locale $test_locale missing (locale tests will skip)" >&2
    return 0
  fi
  sed -i "s/^# *\($test_locale UTF-8\)/\1/" /etc/locale.gen
  grep -q "^$test_locale UTF-8" /etc/locale.gen || echo "$test_locale UTF-8" >>/etc/locale.gen
  locale-gen >/dev/null
}

if [ ${#missing[@]} -eq 0 ]; then
  make_locale
  echo "install-deps: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages (run as root to install): ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
make_locale
