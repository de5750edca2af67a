#!/usr/bin/env bash
# Draw-node benchmark of our client against the peer engine (LÖVE 11.4): 10,000 segments
# drawn every frame into a window-sized render texture (ours: one CCDrawNode visited inside
# CCRenderTexture begin/end; the peer: love.graphics.line into a Canvas), the texture then
# shown; headless on Mesa's software GL, every frame ended with glFinish. Runs ours and the
# peer ROUNDS times (default 3), alternating, and prints the mean frame times, the ratio
# peer / ours (goal >= 1.5) and the minor page faults per frame of each. Settings: BUILD_DIR (default build-bench), TABLE (a file that
# gets the result as a tab-separated row, see bench/run.sh), SEGMENTS_* (see
# bench/drawnode/lua/segments.lua).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-bench}
ROUNDS=${ROUNDS:-3}
TABLE=${TABLE:-/dev/null}
. bench/common/prepare.sh

run_ours() {
  SEGMENTS_ENGINE=ours timeout 600 "$BUILD_DIR/app/client" --resources bench/drawnode --headless 2>&1 |
    grep '^segments ' || echo "ours failed" >&2
}
run_peer() {
  SEGMENTS_ENGINE=peer SDL_VIDEODRIVER=offscreen timeout 600 love bench/drawnode/peer 2>&1 |
    grep '^segments ' || echo "peer failed" >&2
}

echo "cores: $(nproc); load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
results=$(for round in $(seq "$ROUNDS"); do
  if ((round % 2)); then run_ours; run_peer; else run_peer; run_ours; fi
done)
echo "$results"
echo "$results" | awk -v table="$TABLE" '
  { for (i = 2; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
    sum[f["engine"]] += f["mean_ms"]; faults[f["engine"]] += f["faults_per_frame"]; cnt[f["engine"]]++ }
  END {
    ours = sum["ours"] / cnt["ours"]; peer = sum["peer"] / cnt["peer"]
    printf "\nmean ms per frame: ours %.2f, peer %.2f; peer / ours %.2f (goal >= 1.5)\n", ours, peer, peer / ours
    printf "minor page faults per frame: ours %.1f, peer %.1f\n", faults["ours"] / cnt["ours"], faults["peer"] / cnt["peer"]
    printf "draw node ms per frame (peer / ours)\t%.2f\t%.2f\t%.2f\t>= 1.5\n", ours, peer, peer / ours >> table
  }'
