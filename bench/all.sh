#!/usr/bin/env bash
# Every benchmark that has a goal, in one table: the comparisons against the peer engine
# (bench/run.sh: sprites, particles, tile maps; bench/drawnode.sh) and the ones against a
# baseline of our own or a stock tool (widgets, grid effects, armatures, audio, the updater),
# each in ROUNDS rounds (bench/common/rounds.sh): per comparison the median and range of the
# rounds' ratios, the goal and how many rounds met it, page faults, the rasteriser's share of
# the CPU time with "R" on rows bound by it, and the load average at the rounds' starts;
# after the machine and its load at start and end. The scripts' own output goes to
# $BUILD_DIR/all.log, the rows to $BUILD_DIR/table.txt. Instruction counts, which do not
# depend on the load, come from bench/callgrind.sh.
#
#   bench/all.sh                 # five rounds of each comparison
#   ROUNDS=7 bench/all.sh        # seven
#
# Settings: BUILD_DIR (default build-bench), ROUNDS (default 5, at least 5).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-bench}
. bench/common/rounds.sh
if ((ROUNDS < 5)); then
  echo "ROUNDS=$ROUNDS: a median and a range take at least 5 rounds" >&2
  exit 2
fi
export BUILD_DIR ROUNDS
. bench/common/prepare.sh
ninja -C "$BUILD_DIR" -j4 bench_particles bench_tilemap bench_widgets bench_armature bench_grids bench_audio \
  bench_update_package >/dev/null

LOG=$BUILD_DIR/all.log
export TABLE=$BUILD_DIR/table.txt
start=$(machine)
: >"$TABLE"
: >"$LOG"

bench/run.sh >>"$LOG" 2>&1
bench/drawnode.sh >>"$LOG" 2>&1

# A failed program leaves its comparison's row out for that round; the log says why.
drawing() { SDL_VIDEODRIVER=offscreen "$BUILD_DIR/bench/$1" "${@:2}" 2>>"$LOG" || echo "failed: $1" >>"$LOG"; }
widgets() { drawing bench_widgets; }
grids() { drawing bench_grids; }
# Google Benchmark's table as "case NAME ms=T COUNTERS" lines (the first time column; its CSV
# output refuses cases with different counters).
cases() {
  drawing "$1" --benchmark_color=false |
    awk '$1 ~ /^BM_/ { sub(/\/.*/, "", $1); line = "case " $1 " ms=" $2
                       for (i = 3; i <= NF; ++i) if ($i ~ /=/) line = line " " $i
                       print line }'
}
armature() { cases bench_armature; }
audio() { cases bench_audio; }
updater() { cases bench_update_package; }
rounds widgets grids armature audio updater | tee -a "$LOG" | awk -f bench/common/rows.awk >>"$TABLE"

echo "$start at start; at end: $(date -u '+%H:%M UTC'), $(cut -d' ' -f1-3 /proc/loadavg); rounds: $ROUNDS"
summarise "$TABLE"
echo "Raw output: $LOG"
