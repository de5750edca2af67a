#!/usr/bin/env bash
# Headless frames of our client against builds of earlier commits: each runs the bunnymark
# scene (bench/bunnymark, plain sprites, JIT on) at 10,000 sprites on Mesa's software GL, runs
# back to back in the order given (bench/common/rounds.sh):
#
# - in ROUNDS rounds (default 5), frames per second over a run of FRAMES frames (default 300)
#   after its first 42, as a ratio to the base's in the same round, with page faults and
#   rasteriser shares;
# - in RESIDENT_ROUNDS rounds (default 1), the peak resident memory of a run stopped after 100
#   frames and of one stopped after RESIDENT_FRAMES (default 2,000), both at 10,000 sprites
#   from the first frame on: frames the driver keeps queued show up as growth.
#
#   CLIENTS="ours=build-bench/app/client before=/tmp/prev-build/app/client" bench/frames.sh
#
# CLIENTS: NAME=EXECUTABLE pairs; the last is the base every other one is compared with.
# Build an earlier commit outside the tree, for example:
#   git worktree add --detach /tmp/prevsrc COMMIT
#   cmake -S /tmp/prevsrc -B /tmp/prev-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
#   ninja -C /tmp/prev-build -j4 client
# Other settings: BUILD_DIR (default build-bench, where our client is built),
# RESULTS (the report lines, default $BUILD_DIR/frames.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-bench}
FRAMES=${FRAMES:-300}
RESIDENT_FRAMES=${RESIDENT_FRAMES:-2000}
RESULTS=${RESULTS:-$BUILD_DIR/frames.txt}
: "${CLIENTS:?set CLIENTS=\"ours=EXECUTABLE ... base=EXECUTABLE\" (see the head of this script)}"
. bench/common/rounds.sh
. bench/common/prepare.sh

read -r -a builds <<<"$CLIENTS"
base=${builds[-1]%%=*}
for build in "${builds[@]}"; do
  [ -x "${build#*=}" ] || { echo "frames: no executable ${build#*=}" >&2 && exit 2; }
done

# One run of $2 for $3 frames, measuring $4 of them after the first 42 (the start and the
# scene's two warm-ups): its bunnymark figures, if it got to them, and its peak resident
# memory, as a "headless" line.
run() {
  local name=$1 client=$2 frames=$3 measured=$4 output
  output=$(SDL_VIDEODRIVER=offscreen BUNNY_ENGINE=$name BUNNY_VARIANT=plain BUNNY_JIT=on BUNNY_COUNTS=10000 \
    BUNNY_WARM_COUNT=10000 BUNNY_WARM_FRAMES=20 BUNNY_WARMUP=20 BUNNY_FRAMES=$measured \
    /usr/bin/time -f "resident_kb=%M" timeout 1800 "$client" --resources bench/bunnymark --headless \
    --frames "$frames" 2>&1) || { echo "failed: $name, $frames frames" >&2 && return; }
  local figures resident
  figures=$(grep '^bunnymark ' <<<"$output" | sed 's/^bunnymark engine=[^ ]*//') || true
  resident=$(grep -o 'resident_kb=[0-9]*' <<<"$output")
  echo "headless engine=$name base=$base run_frames=$frames $resident$figures"
}
speed() {
  local build
  for build in "${builds[@]}"; do run "${build%%=*}" "${build#*=}" "$FRAMES" $((FRAMES - 42)); done
}
resident() {
  local build frames
  for build in "${builds[@]}"; do
    for frames in 100 "$RESIDENT_FRAMES"; do run "${build%%=*}" "${build#*=}" "$frames" 1000000; done
  done
}

machine
{
  rounds speed
  ROUNDS=${RESIDENT_ROUNDS:-1} rounds resident
} | tee "$RESULTS"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
awk -f bench/common/rows.awk "$RESULTS" | summarise -
echo
# Resident memory per build, from the runs that measured nothing else: medians and ranges.
awk '$1 == "headless" {
       split("", f)
       for (i = 2; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
       if ("mean_ms" in f) next
       if (!(f["engine"] in seen)) { seen[f["engine"]] = 1; names[++n] = f["engine"] }
       key = f["engine"] SUBSEP f["run_frames"]
       kb[key, ++count[key]] = f["resident_kb"]
     }
     function stats(key,   i, j, v, s, m) {
       m = count[key]
       if (!m) return "-"
       for (i = 1; i <= m; ++i) { v = kb[key, i] / 1024; for (j = i - 1; j >= 1 && s[j] > v; --j) s[j + 1] = s[j]; s[j + 1] = v }
       return sprintf("%.1f (%.1f-%.1f)", m % 2 ? s[(m + 1) / 2] : (s[m / 2] + s[m / 2 + 1]) / 2, s[1], s[m])
     }
     END {
       printf "%-10s %-24s %-24s\n", "build", "resident MB, frame 100", "frame " frames
       for (k = 1; k <= n; ++k) printf "%-10s %-24s %-24s\n", names[k], stats(names[k] SUBSEP 100), stats(names[k] SUBSEP frames)
       print "peak resident set of a run stopped after 100 frames and of one stopped after " frames ":"
       print "median (smallest-largest) over the rounds"
     }' frames="$RESIDENT_FRAMES" "$RESULTS"
