#!/usr/bin/env bash
# Runs the tables of script handlers that let go of what the engine method running them works
# on (tests/app/handler_frees_*), and the finalizers that fail wherever the collector runs them
# (tests/app/finalizer_errors_test.cpp), with the client and the tests built under
# AddressSanitizer, in the sanitizer tree CI's fuzzer uses (scripts/asan_build.sh): a read of
# freed memory fails the run wherever the allocator would have left the old contents in place.
#   scripts/asan_handlers.sh [GTEST_FILTER]
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build-fuzz-bindings}
./scripts/asan_build.sh client handler_frees_tests
# Leaks are not what this looks for (scripts/sanitize.sh finds them).
export ASAN_OPTIONS="detect_leaks=0:verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
"$BUILD_DIR/tests/app/handler_frees_tests" --gtest_filter="${1:-*}"
