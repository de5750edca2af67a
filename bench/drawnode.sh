#!/usr/bin/env bash
# Draw-node benchmark of our client against the peer engine (LÖVE 11.4): 10,000 segments
# drawn every frame into a window-sized render texture (ours: one CCDrawNode visited inside
# CCRenderTexture begin/end; the peer: love.graphics.line into a Canvas), the texture then
# shown; headless on Mesa's software GL, every frame closed one behind (ours by the surface's
# present, the peer's by its scene with the same fence: bench/common/frame_clock.lua). Runs
# ROUNDS pairs (default 5), ours then the peer (bench/common/rounds.sh), and prints the median
# and range of the rounds' ratios peer / ours of the mean frame times (goal >= 1.5), with
# page faults and rasteriser shares. Settings: BUILD_DIR (default build-bench), TABLE (a file the rows are
# appended to, see bench/run.sh), SEGMENTS_* (see bench/drawnode/lua/segments.lua).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-bench}
. bench/common/prepare.sh
. bench/common/rounds.sh

segments() {
  SEGMENTS_ENGINE=$1 SDL_VIDEODRIVER=offscreen timeout 600 "${@:2}" 2>&1 | grep '^segments ' ||
    echo "$1 failed" >&2
}
ours() { segments ours "$BUILD_DIR/app/client" --resources bench/drawnode --headless; }
peer() { segments peer love bench/drawnode/peer; }

machine
results=$(rounds ours peer)
echo "$results"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
rows=$(awk -f bench/common/rows.awk <<<"$results")
echo
summarise - <<<"$rows"
[ -z "${TABLE:-}" ] || echo "$rows" >>"$TABLE"
