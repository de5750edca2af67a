#!/usr/bin/env bash
# Builds the given targets with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
# RelWithDebInfo, in build-fuzz-bindings/ (or BUILD_DIR): the one tree CI's sanitizer checks
# share, so each builds only the targets it adds. JOBS (default 2) can be overridden.
#   scripts/asan_build.sh TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-fuzz-bindings}
JOBS=${JOBS:-2}
./scripts/deps.sh
# The same UBSan ignore list as scripts/sanitize.sh: third-party headers' known reports only.
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -fsanitize-ignorelist=$PWD/scripts/ubsan_ignore.txt"
# Configured every time, so a tree made with other flags takes these. Lua states get a heap
# LeakSanitizer can see (see sanitize_lua_roots.c).
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined $(scripts/lua_roots.sh "$BUILD_DIR")" >/dev/null
ninja -C "$BUILD_DIR" -j"$JOBS" "$@"
