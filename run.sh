#!/usr/bin/env bash
# Builds the client and runs it on the shipped demo game. With a display it opens a
# window; without one it runs headless for a bounded number of frames and writes
# screenshot.png. Extra arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build.sh client
BUILD_DIR=${BUILD_DIR:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/app/client" "$@"
else
  exec "$BUILD_DIR/app/client" --headless --frames 120 --screenshot screenshot.png "$@"
fi
