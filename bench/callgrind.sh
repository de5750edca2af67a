#!/usr/bin/env bash
# Instruction counts of the bunnymark in our client under callgrind: deterministic where
# wall-clock frame times are not (a shared machine). Runs N sprites for a short and a long
# measured stretch and prints the difference per frame, for the main thread (the one that
# runs scripts, the scene and the driver's per-draw work) and for all threads (adding the
# rasteriser's), so that start-up and sprite creation cancel out.
#
#   bench/callgrind.sh plain 2000      # variant and sprite count; JIT setting from BUNNY_JIT
#
# Settings: BUILD_DIR (default build-bench), FRAMES (extra frames of the long run, default
# 20), OUT (where callgrind's files go, default $BUILD_DIR/callgrind). Each run takes about
# a minute at 2,000 sprites.
set -euo pipefail
cd "$(dirname "$0")/.."

variant=${1:?variant: plain or batch} count=${2:?sprite count}
BUILD_DIR=${BUILD_DIR:-build-bench}
FRAMES=${FRAMES:-20}
OUT=${OUT:-$BUILD_DIR/callgrind}
mkdir -p "$OUT"

# Prints "main all" instruction totals of one run measuring the given number of frames.
count() {
  local file="$OUT/$variant.$count.$1"
  rm -f "$file".out*
  BUNNY_VARIANT=$variant BUNNY_COUNTS=$count BUNNY_WARM_COUNT=$count BUNNY_WARM_FRAMES=2 \
    BUNNY_WARMUP=2 BUNNY_FRAMES=$1 \
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$file.out" \
    "$BUILD_DIR/app/client" --resources bench/bunnymark --headless >"$file.log" 2>&1
  grep -q '^bunnymark ' "$file.log" || { echo "run failed, see $file.log" >&2; exit 1; }
  awk '/^summary:/ { if (FILENAME ~ /-01$/) main = $2; all += $2 } END { printf "%.0f %.0f\n", main, all }' \
    "$file".out-*
}

read -r shortMain shortAll < <(count 4)
read -r longMain longAll < <(count $((4 + FRAMES)))
awk -v f="$FRAMES" -v n="$count" -v sm="$shortMain" -v sa="$shortAll" -v lm="$longMain" -v la="$longAll" \
  -v v="$variant" 'BEGIN {
    printf "%s n=%d: main thread %.2fM instructions per frame (%.0f per sprite), all threads %.1fM per frame\n",
           v, n, (lm - sm) / f / 1e6, (lm - sm) / f / n, (la - sa) / f / 1e6 }'
echo "profiles: $OUT/$variant.$count.$((4 + FRAMES)).out-01 (main thread; callgrind_annotate reads it)"
