#!/usr/bin/env bash
# Builds the whole tree with clang in a Debug configuration under a sanitizer and runs the
# test suite under it. Not part of CI; run it by hand.
#   scripts/sanitize.sh                 AddressSanitizer + UBSan: configure, build, run all tests
#   scripts/sanitize.sh --thread        ThreadSanitizer instead
#   scripts/sanitize.sh -R Sprite       extra arguments go to ctest
# BUILD_DIR (default build-asan, or build-tsan with --thread), JOBS (default 3) and
# TIME_SCALE can be overridden. TIME_SCALE multiplies every test's time limit: by default 3
# under AddressSanitizer and 8 under ThreadSanitizer, where the deep-chain tests take 22 to
# 67 s alone against 3 to 15 s plain, and more on a busy machine. Clang, because gcc's UBSan
# reports calls through member-function pointers that are sound and does not check loads of
# enumeration values.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=address
if [ "${1:-}" = "--thread" ]; then
  mode=thread
  shift
fi
JOBS=${JOBS:-3}
configure() {
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DENGINE_TEST_TIME_SCALE="$TIME_SCALE" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$1" -DCMAKE_CXX_FLAGS="$1" -DCMAKE_EXE_LINKER_FLAGS="$2"
}

if [ "$mode" = thread ]; then
  BUILD_DIR=${BUILD_DIR:-build-tsan}
  TIME_SCALE=${TIME_SCALE:-8}
  configure "-fsanitize=thread -fno-omit-frame-pointer" "-fsanitize=thread"
  # The GL driver's and the window library's own threads are theirs; the suppression file
  # names only those libraries, never ours. Set for the build too: it runs the client to
  # list what it registers for Lua.
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
  ninja -C "$BUILD_DIR" -j"$JOBS"
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$JOBS" "$@"
  exit
fi

BUILD_DIR=${BUILD_DIR:-build-asan}
TIME_SCALE=${TIME_SCALE:-3}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -fsanitize-ignorelist=$root/scripts/ubsan_ignore.txt"
# Lua states get a heap LeakSanitizer can see (see sanitize_lua_roots.c).
configure "$flags" "-fsanitize=address,undefined $(scripts/lua_roots.sh "$BUILD_DIR")"
# The build runs the client once, to list what it registers for Lua; without the preloaded
# driver below, the driver's globals would look leaked there. Leaks are the tests' to find.
ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" ninja -C "$BUILD_DIR" -j"$JOBS"

# The GL driver stays mapped, so what it keeps is not taken for leaked (see the script).
export LD_PRELOAD="$(scripts/gl_driver_preload.sh)${LD_PRELOAD:+ $LD_PRELOAD}"
# Leaks inside the GL driver, its compiler and the window/font libraries are theirs;
# the suppression file names only those libraries, never ours.
export ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$JOBS" "$@"
