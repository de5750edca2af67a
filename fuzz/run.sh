#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a while. The whole tree
# is built with coverage instrumentation (and AddressSanitizer + UBSan), so the fuzzer is
# guided by the engine code it exercises, not only by the harness files.
# A target may list libFuzzer flags of its own in fuzz/<name>.options.
# Usage: fuzz/run.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
# The same UBSan ignore list as scripts/sanitize.sh: third-party headers' known reports only.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fsanitize-ignorelist=$PWD/scripts/ubsan_ignore.txt"
cmake -S . -B build-fuzz -G Ninja -DENGINE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
ninja -C build-fuzz -j"${JOBS:-3}" $(ninja -C build-fuzz -t targets all | grep -o '^fuzz_[a-z0-9_]*' | sort -u)
# What the GL driver and the window/font libraries keep looks leaked once SDL unloads the
# driver; preload it and suppress those libraries as scripts/sanitize.sh does.
preload=""
for lib in /usr/lib/*/dri/swrast_dri.so $(ldconfig -p | awk '/libEGL_mesa\.so\.0 /{print $NF; exit}'); do
  [ -f "$lib" ] && preload="$preload${preload:+ }$lib"
done
export LD_PRELOAD="$preload${LD_PRELOAD:+ $LD_PRELOAD}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p build-fuzz/artifacts
for exe in build-fuzz/fuzz/fuzz_*; do
  name=$(basename "$exe"); name=${name#fuzz_}
  mkdir -p "build-fuzz/corpus/$name" "build-fuzz/fuzz/seeds/$name"
  # A target's own libFuzzer flags (longer inputs, tighter time or memory), one per line.
  options=()
  [ -f "fuzz/$name.options" ] && mapfile -t options < <(grep -v -e '^#' -e '^$' "fuzz/$name.options")
  "$exe" "${options[@]}" -max_total_time="$secs" -artifact_prefix=build-fuzz/artifacts/ "build-fuzz/corpus/$name" \
    "fuzz/seeds/$name" "build-fuzz/fuzz/seeds/$name"
done
