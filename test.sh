#!/usr/bin/env bash
# Builds everything and runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
jobs=$(nproc)
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$jobs" "$@"
