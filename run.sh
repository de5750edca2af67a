#!/usr/bin/env bash
# Builds the client and runs it on the shipped demo game, with the demo's local services
# (game server, version-and-package server, the account kits' fake services) started on
# 127.0.0.1 before it and stopped when it exits; --client-only runs the client alone. With a
# display it opens a window; without one it runs headless for a bounded number of frames and
# writes screenshot.png. Other arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=${BUILD_DIR:-build}
export BUILD_DIR

services=1
args=()
for arg in "$@"; do
  if [ "$arg" = --client-only ]; then services=0; else args+=("$arg"); fi
done
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  args=(--headless --frames 120 --screenshot screenshot.png "${args[@]}")
fi

if [ $services -eq 0 ]; then
  ./scripts/build.sh client
  exec "$BUILD_DIR/app/client" "${args[@]}"
fi

./scripts/build.sh client demoservices kitfake
state=$(mktemp -d)
trap './scripts/demo_services.sh stop "$state"; rm -rf "$state"' EXIT
./scripts/demo_services.sh start "$state"
status=0
env $(cat "$state/env") "$BUILD_DIR/app/client" "${args[@]}" || status=$?
exit $status
