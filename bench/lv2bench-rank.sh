#!/usr/bin/env bash
# Where the build's LV2 bundles (the waveshaper, drive) rank by lv2bench (lilv-utils) among the distortion and waveshaper
# plug-ins installed in /usr/lib/lv2 (Debian's swh-lv2, invada-studio-plugins-lv2, zam-plugins where
# installed), at each block: ns per frame, best of ROUNDS runs of lv2bench (5 unless set) with the median
# and the worst beside it, fastest first; mono plug-ins and stereo ones as lv2bench runs them. Prints
# figures; asserts nothing.
#
# What lv2bench measures: every audio input on one zeroed buffer (silence: in range and clipping cannot be
# told apart), control ports at their defaults, and around each run() two look-ups in its URID map, a plain
# list searched by strcmp (atom:Sequence and atom:Chunk), so that a plug-in which maps many URIs before those
# pays for lv2bench's searches too.
# Usage: [ROUNDS=N] lv2bench-rank.sh BUILD_LV2_DIR [FRAMES] [BLOCK...]
set -euo pipefail
ours=$(realpath "$1") frames=${2:-1048576} rounds=${ROUNDS:-5}
shift $(($# < 2 ? $# : 2))
blocks=("${@:-64 256 1024}")
read -r -a blocks <<<"${blocks[*]}"
# Every plug-in of the build's bundles, and the installed ones of those classes (lilv may print a class's
# label in another language: the build's are taken by where they lie).
mapfile -t candidates < <(LV2_PATH=$ours lv2ls)
export LV2_PATH=/usr/lib/lv2:$ours
while read -r uri; do
  class=$(LV2_PATH=/usr/lib/lv2 lv2info "$uri" 2>/dev/null | sed -n 's/^\tClass: *//p' | head -n 1)
  case $class in *Distortion* | *Waveshaper*) candidates+=("$uri") ;; esac
done < <(LV2_PATH=/usr/lib/lv2 lv2ls)
echo "${#candidates[@]} plug-ins, $frames frames a run, best of $rounds runs (a plug-in lv2bench skips is not listed)"
for block in "${blocks[@]}"; do
  echo "block $block: rank, ns per frame (best, median, worst), plug-in"
  for uri in "${candidates[@]}"; do
    for ((r = 0; r < rounds; ++r)); do
      lv2bench -n "$frames" -b "$block" "$uri" 2>/dev/null | awk -v u="$uri" '$2 == u { print $1 }' | tail -n 1
    done | sort -g | awk -v n="$frames" -v u="$uri" '
      { s[NR] = $1 * 1e9 / n }
      END { if (NR) printf "%.3f %.3f %.3f %s\n", s[1], s[int((NR + 1) / 2)], s[NR], u }'
  done | sort -g | awk '{ printf "%4d %9s %9s %9s %s\n", NR, $1, $2, $3, $4 }'
done
