#!/usr/bin/env bash
# Instruction counts of the bunnymark under callgrind, in our client and in the peer engine
# at the same sprite count: deterministic where wall-clock frame times are not (a shared
# machine). Runs N sprites for a short and a long measured stretch and prints the difference
# per frame, for the main thread (the one that runs scripts, the scene and the driver's
# per-draw work: the steady figure to compare across machines) and for all threads (adding
# the rasteriser's), so that start-up and sprite creation cancel out.
#
#   bench/callgrind.sh plain 10000     # variant and sprite count; JIT setting from BUNNY_JIT
#   bench/callgrind.sh drawnode 10000  # the draw-node mark (bench/drawnode.sh) at N segments
#   bench/callgrind.sh particles 10000 # the particle mark (bench/run.sh) at N particles
#
# Settings: BUILD_DIR (default build-bench), CLIENT (our executable, default
# $BUILD_DIR/app/client), ENGINES ("ours peer", or one of them), SHORT (frames measured by
# the short run, default 2), FRAMES (extra frames of the long run, default 6; frames of the
# same scene differ by well under 1% in instructions), OUT (where callgrind's files go,
# default $BUILD_DIR/callgrind). The rasteriser's threads run under callgrind as well, one at
# a time: at 10,000 sprites a frame takes 30 s or more, an engine 10 to 20 minutes.
# A benchmark program's scratch-folder watcher is a program of its own (scratch_watcher),
# which valgrind does not follow without --trace-children: only the benchmark is traced and
# writes the output files.
set -euo pipefail
cd "$(dirname "$0")/.."

variant=${1:?variant: plain, batch, drawnode or particles} count=${2:?sprite or segment count}
BUILD_DIR=${BUILD_DIR:-build-bench}
CLIENT=${CLIENT:-$BUILD_DIR/app/client}
ENGINES=${ENGINES:-ours peer}
SHORT=${SHORT:-2}
FRAMES=${FRAMES:-6}
OUT=${OUT:-$BUILD_DIR/callgrind}
export BUNNY_JIT=${BUNNY_JIT:-on}
mkdir -p "$OUT"

# Ten frames before the measured ones: vertex buffers that an engine takes in turn (ours keeps
# eight for its sprite runs) are all made by then, so creating them is not counted as a frame.
# Prints "main all" instruction totals of one run of an engine measuring the given number of
# frames. Thread 1 (file suffix -01) is the main thread in both engines. The driver's shader
# cache is off: otherwise whichever run comes first compiles the shaders and the other loads
# them, and the difference is no longer the frames'.
count() {
  local engine=$1 frames=$2
  local file="$OUT/$engine.$variant.$count.jit-$BUNNY_JIT.$frames"
  local report scene
  case $variant in
    drawnode) report=segments scene=bench/drawnode ;;
    particles) report=particlemark scene=bench/particlemark ;;
    *) report=bunnymark scene=bench/bunnymark ;;
  esac
  local program=("$CLIENT" --resources "$scene" --headless)
  [ "$variant" = particles ] && program=("$BUILD_DIR/bench/bench_particles")
  [ "$engine" = peer ] && program=(love "$scene/peer")
  rm -f "$file".out*
  BUNNY_ENGINE=$engine BUNNY_VARIANT=$variant BUNNY_COUNTS=$count BUNNY_WARM_COUNT=$count \
    BUNNY_WARM_FRAMES=2 BUNNY_WARMUP=8 BUNNY_FRAMES=$frames \
    SEGMENTS_ENGINE=$engine SEGMENTS_N=$count SEGMENTS_WARMUP=${SEGMENTS_WARMUP:-4} SEGMENTS_FRAMES=$frames \
    PARTICLE_COUNTS=$count PARTICLE_WARMUP=10 PARTICLE_FRAMES=$frames \
    SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true \
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$file.out" \
    "${program[@]}" >"$file.log" 2>&1
  grep -q "^$report " "$file.log" || { echo "$engine run failed, see $file.log" >&2; exit 1; }
  awk '/^summary:/ { if (FILENAME ~ /-01$/) main = $2; all += $2 } END { printf "%.0f %.0f\n", main, all }' \
    "$file".out-*
}

declare -A mainPerFrame
for engine in $ENGINES; do
  read -r shortMain shortAll < <(count "$engine" "$SHORT")
  read -r longMain longAll < <(count "$engine" $((SHORT + FRAMES)))
  mainPerFrame[$engine]=$(awk -v f="$FRAMES" -v s="$shortMain" -v l="$longMain" 'BEGIN { printf "%.0f", (l - s) / f }')
  awk -v e="$engine" -v f="$FRAMES" -v n="$count" -v sm="$shortMain" -v sa="$shortAll" -v lm="$longMain" \
    -v la="$longAll" -v v="$variant" -v j="$BUNNY_JIT" 'BEGIN {
      printf "%s %s jit=%s n=%d: main thread %.2fM instructions per frame (%.0f per item), all threads %.1fM per frame\n",
             e, v, j, n, (lm - sm) / f / 1e6, (lm - sm) / f / n, (la - sa) / f / 1e6 }'
  echo "  profile: $OUT/$engine.$variant.$count.jit-$BUNNY_JIT.$((SHORT + FRAMES)).out-01 (main thread; callgrind_annotate reads it)"
done
if [ -n "${mainPerFrame[ours]:-}" ] && [ -n "${mainPerFrame[peer]:-}" ]; then
  awk -v o="${mainPerFrame[ours]}" -v p="${mainPerFrame[peer]}" \
    'BEGIN { printf "main thread per frame, ours / peer: %.2f\n", o / p }'
fi
