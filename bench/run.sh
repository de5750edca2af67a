#!/usr/bin/env bash
# Our client against the peer engine (LÖVE 11.4, Debian package `love`), both headless on
# Mesa's software GL through SDL's offscreen driver, every frame closed one behind: flushed at
# its present, and the next frame started once the frame before it is drawn (ours in the
# surface's present, the peer's in its scenes with the same EGL fence, as its headless
# present neither flushes nor waits: bench/common/frame_clock.lua). Frame times run from one
# frame's start to the next's. In ROUNDS rounds (default 5) of pairs run back to back, ours
# then the peer (bench/common/rounds.sh):
#
# - the bunnymark, for each JIT setting (on, off) and variant (plain sprites vs one draw per
#   sprite; our batch node vs a SpriteBatch rebuilt every frame): the largest sprite count
#   under 25 ms mean frame time (40 fps);
# - the particle mark: live particles of one 16 x 16 texture in gravity mode, our engine
#   (bench/particles.cpp) against the peer's ParticleSystem emitting the same way
#   (bench/particlemark/peer): the largest count kept under 25 ms;
# - the tile-map mark: a 120 x 120 map of 32 x 32 tiles scrolled every frame, our TMX map
#   (bench/tilemap.cpp) against the peer's SpriteBatch of the same tiles (bench/tilemark/peer):
#   frames per second and the load time of each.
#
# Prints the machine and its load, then per comparison the median and range of the rounds'
# ratios ours / peer (bench/common/summary.awk), with page faults and rasteriser shares.
#
#   bench/run.sh                 # five rounds
#   ROUNDS=7 bench/run.sh        # seven
#
# Other settings: MARKS (the marks to run, default "sprites particles tiles"), TABLE (a file
# the rows are appended to; bench/all.sh reads it), BUILD_DIR (default build-bench), CLIENT
# (our executable, default $BUILD_DIR/app/client), RESULTS (the report lines of every run,
# default $BUILD_DIR/run.txt), BENCH_HEAP=stock (our benchmark programs on the C library's
# own heap settings), the BUNNY_* variables of bench/bunnymark/lua/bunnies.lua and the
# PARTICLE_* ones of bench/particles.cpp (BUNNY_STOP_MS and PARTICLE_STOP_MS default to 60
# here, so counts far past the budget are not measured).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-bench}
RESULTS=${RESULTS:-$BUILD_DIR/run.txt}
BUDGET_MS=25
export BUNNY_STOP_MS=${BUNNY_STOP_MS:-60} PARTICLE_STOP_MS=${PARTICLE_STOP_MS:-60}

. bench/common/prepare.sh
. bench/common/rounds.sh
ninja -C "$BUILD_DIR" -j4 bench_particles bench_tilemap >/dev/null
CLIENT=${CLIENT:-$BUILD_DIR/app/client}

# The report lines of one run (those starting with $1), or a line on standard error if none.
report() {
  local mark=$1
  shift
  SDL_VIDEODRIVER=offscreen timeout 1800 "$@" 2>&1 | grep "^$mark " || echo "failed: $mark of $*" >&2
}
sprites() {
  for BUNNY_JIT in on off; do
    for BUNNY_VARIANT in plain batch; do
      export BUNNY_JIT BUNNY_VARIANT
      BUNNY_ENGINE=ours report bunnymark "$CLIENT" --resources bench/bunnymark --headless
      BUNNY_ENGINE=peer report bunnymark love bench/bunnymark/peer
    done
  done
}
particles_ours() { report particlemark "$BUILD_DIR/bench/bench_particles"; }
particles_peer() { report particlemark love bench/particlemark/peer; }
tiles_ours() { report tilemark "$BUILD_DIR/bench/bench_tilemap"; }
tiles_peer() { report tilemark love bench/tilemark/peer; }

machine
for mark in ${MARKS:-sprites particles tiles}; do
  case $mark in
  sprites) rounds sprites ;;
  particles) rounds particles_ours particles_peer ;;
  tiles) rounds tiles_ours tiles_peer ;;
  *) echo "MARKS: no mark $mark" >&2 && exit 2 ;;
  esac
done | tee "$RESULTS"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"

rows=$(awk -v budget="$BUDGET_MS" -f bench/common/rows.awk "$RESULTS")
echo
summarise - <<<"$rows"
[ -z "${TABLE:-}" ] || echo "$rows" >>"$TABLE"
