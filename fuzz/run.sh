#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a while.
# Usage: fuzz/run.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DENGINE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build-fuzz $(ninja -C build-fuzz -t targets all | grep -o '^fuzz_[a-z0-9_]*' | sort -u)
for exe in build-fuzz/fuzz/fuzz_*; do
  name=$(basename "$exe"); name=${name#fuzz_}
  mkdir -p "build-fuzz/corpus/$name"
  "$exe" -max_total_time="$secs" "build-fuzz/corpus/$name" "fuzz/seeds/$name"
done
