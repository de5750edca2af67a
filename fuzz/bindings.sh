#!/usr/bin/env bash
# Builds the binding fuzzer with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (only the fuzzer and what it links, in build-fuzz-bindings/: see scripts/asan_build.sh) and
# runs it.
#   fuzz/bindings.sh [SECONDS] [SEED] [CALLS]   defaults: 60 seconds, a seed from the clock,
#                                                no bound on the calls
# On a crash it prints the seed and the call, and exits non-zero; replay a crash with
# `build-fuzz-bindings/fuzz/fuzz_bindings --seed SEED --calls N` (the same seed makes the
# same calls). BUILD_DIR and JOBS (default 2) can be overridden; BINDING_FUZZ_CLASSES
# (class names separated by commas) limits the calls to those classes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
seed=${2:-$(date +%s)}
calls=${3:-}
BUILD_DIR=${BUILD_DIR:-build-fuzz-bindings}
BUILD_DIR="$BUILD_DIR" ./scripts/asan_build.sh fuzz_bindings
# What the calls leaked is reported at exit, and fails the run; the suppression file names
# only third-party libraries. Huge allocations fail as they would without ASan.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The GL driver stays mapped, so what it keeps is not taken for leaked (see the script).
export LD_PRELOAD="$(scripts/gl_driver_preload.sh)${LD_PRELOAD:+ $LD_PRELOAD}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
# The engine's own log lines go to a file; the fuzzer's lines and any report are shown.
log="$BUILD_DIR/fuzz_bindings.log"
status=0
"$BUILD_DIR/fuzz/fuzz_bindings" --seconds "$seconds" --seed "$seed" ${calls:+--calls "$calls"} >"$log" 2>&1 || status=$?
fuzz/show_log.sh "$log"
[ "$status" = 0 ] || echo "fuzz/bindings.sh: failed with status $status; the whole log is $log" >&2
exit "$status"
