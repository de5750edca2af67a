# shellcheck shell=bash
# Sourced by the comparison scripts from the tree's root: installs the peer engine (LÖVE
# 11.4, Debian package `love`) when missing and builds a Release client into $BUILD_DIR.
if ! command -v love >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq love
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >/dev/null
ninja -C "$BUILD_DIR" -j4 client >/dev/null
