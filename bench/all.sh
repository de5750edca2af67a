#!/usr/bin/env bash
# Every benchmark that has a goal, in one table: the comparisons against the peer engine
# (bench/run.sh: sprites, particles, tile maps; bench/drawnode.sh) and the ones against a
# baseline of our own or a stock tool (widgets, armatures, grid effects, audio, the
# updater). Each row gives ours, the peer or baseline, the ratio, the goal and whether it is
# met, after the machine and its load at start and end. The scripts' own output goes to
# $BUILD_DIR/all.log. Instruction counts, which do not depend on the load, come from
# bench/callgrind.sh.
#
#   bench/all.sh                 # one round of each comparison
#   ROUNDS=3 bench/all.sh        # three rounds of the peer comparisons, averaged
#
# Settings: BUILD_DIR (default build-bench), ROUNDS (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-bench}
export BUILD_DIR ROUNDS=${ROUNDS:-1}
. bench/common/prepare.sh
ninja -C "$BUILD_DIR" -j4 bench_widgets bench_armature bench_grids bench_audio bench_update_package >/dev/null

LOG=$BUILD_DIR/all.log
export TABLE=$BUILD_DIR/table.txt
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
machine="${cpu:-unknown CPU}, $(nproc) cores"
loadStart=$(cut -d' ' -f1-3 /proc/loadavg)
: >"$TABLE"
: >"$LOG"

bench/run.sh >>"$LOG" 2>&1
bench/drawnode.sh >>"$LOG" 2>&1

# The single-run benchmarks print key=value lines or Google Benchmark's table; each becomes rows.
drawing() { SDL_VIDEODRIVER=offscreen "$BUILD_DIR/bench/$1" "${@:2}" 2>>"$LOG" | tee -a "$LOG"; }
# Real time of the Google Benchmark cases, "name time" per line (the table's first time
# column; the cases' counters differ, which its CSV output refuses).
caseTimes() {
  drawing "$1" --benchmark_color=false | awk '$1 ~ /^BM_/ { sub(/\/.*/, "", $1); print $1, $2 }'
}

drawing bench_widgets | awk '/^widgets / {
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
    printf "widgets frame ms (plain nodes as baseline)\t%.2f\t%.2f\t%.2f\t<= 1.25\n", f["frame_ms"], f["plain_ms"], f["ratio"]
  }' >>"$TABLE"
drawing bench_grids | awk '/^grids / {
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
    printf "grid Waves3D effect ms (plain frame as baseline)\t%.2f\t%.2f\t%.2f\tours <= 8\n", f["waves_effect_ms"], f["plain_ms"], f["waves_effect_ms"] / f["plain_ms"]
    printf "grid page turn effect ms (plain frame as baseline)\t%.2f\t%.2f\t%.2f\tours <= 8\n", f["pageturn_effect_ms"], f["plain_ms"], f["pageturn_effect_ms"] / f["plain_ms"]
  }' >>"$TABLE"
# Rows of "ours baseline" case pairs: label, ours' case, the baseline's case, goal.
pairs() {
  local times=$1
  shift
  while (($#)); do
    awk -v label="$1" -v a="$2" -v b="$3" -v goal="$4" '
      { t[$1] = $2 }
      END { if (a in t && b in t) printf "%s\t%.2f\t%.2f\t%.2f\t%s\n", label, t[a], t[b], t[a] / t[b], goal }' <<<"$times"
    shift 4
  done >>"$TABLE"
}
pairs "$(caseTimes bench_armature)" "armature frame ms (1,500 sprites as baseline)" BM_Armatures BM_SpritesOfTheSameSheet "<= 1.5"
pairs "$(caseTimes bench_audio)" "audio: 100 effects loaded, ms (libsndfile reads as baseline)" BM_DecodeAndLoad100Effects \
  BM_RawDecode100Effects "-"
pairs "$(caseTimes bench_update_package)" "updater: unpack 50 MB, ms (unzip -q as baseline)" BM_UnpackPackage BM_UnzipTool "-" \
  "updater: download 50 MB, ms (curl -o as baseline)" BM_DownloadPackage BM_CurlTool "-"

echo "machine: $machine; load average at start: $loadStart, at end: $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%Y-%m-%d %H:%M UTC'); rounds: $ROUNDS"
awk -F'\t' '
  function met(value, ratio, goal,   parts) {
    if (goal == "-") return "-"
    split(goal, parts, " ")
    if (parts[1] == "ours") { v = value; op = parts[2]; limit = parts[3] } else { v = ratio; op = parts[1]; limit = parts[2] }
    return (op == ">=" ? v >= limit : v <= limit) ? "yes" : "NO"
  }
  BEGIN { printf "%-62s %10s %12s %7s %-10s %s\n", "benchmark", "ours", "peer/base", "ratio", "goal", "met" }
  { printf "%-62s %10s %12s %7s %-10s %s\n", $1, $2, $3, $4, $5, met($2, $4, $5) }' "$TABLE"
echo "ratio: ours / peer (or baseline), except the draw node (peer / ours ms, higher is better);"
echo "\"ours <= 8\": the effect's own milliseconds; \"-\": no goal set. Raw output: $LOG"
