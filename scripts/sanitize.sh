#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer + UndefinedBehaviorSanitizer in a Debug
# configuration and runs the test suite under it. Not part of CI; run it by hand.
#   scripts/sanitize.sh                 configure, build everything, run all tests
#   scripts/sanitize.sh -R Sprite       extra arguments go to ctest
# BUILD_DIR (default build-asan) and JOBS (default 3) can be overridden.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
BUILD_DIR=${BUILD_DIR:-build-asan}
JOBS=${JOBS:-3}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

# Lua states get a heap LeakSanitizer can see (see sanitize_lua_roots.c).
mkdir -p "$BUILD_DIR"
# Named after its source's hash, so an edited source changes the link flags and relinks.
roots="$root/$BUILD_DIR/sanitize_lua_roots-$(sha1sum scripts/sanitize_lua_roots.c | cut -c1-12).o"
[ -f "$roots" ] || cc -c -g -O1 scripts/sanitize_lua_roots.c -o "$roots"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined -Wl,--wrap=luaL_newstate $roots"
ninja -C "$BUILD_DIR" -j"$JOBS"

# SDL unloads the GL driver when video shuts down; what the driver keeps in its globals
# then looks leaked from an unknown module. Preloading the driver keeps it mapped so
# LeakSanitizer sees those blocks as still reachable (the preload need not come after
# the sanitizer runtime: it intercepts nothing).
preload=""
for lib in /usr/lib/*/dri/swrast_dri.so $(ldconfig -p | awk '/libEGL_mesa\.so\.0 /{print $NF; exit}'); do
  [ -f "$lib" ] && preload="$preload${preload:+ }$lib"
done
export LD_PRELOAD="$preload${LD_PRELOAD:+ $LD_PRELOAD}"
# Leaks inside the GL driver, its compiler and the window/font libraries are theirs;
# the suppression file names only those libraries, never ours.
export ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$JOBS" "$@"
