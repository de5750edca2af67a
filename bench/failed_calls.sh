#!/usr/bin/env bash
# Failed bound calls caught by pcall (bench/failed_calls.cpp) in builds of bench_failed_calls,
# side by side: in each of ROUNDS rounds (default 5) every build runs every case, one build
# after the other (in reverse order every other round), so the runs of a round see one state
# of a shared machine.
#
#   BENCHES="ours=build-bench/bench/bench_failed_calls before=/tmp/prev/bench/bench_failed_calls" \
#     bench/failed_calls.sh
#
# BENCHES: NAME=EXECUTABLE pairs. For every case and round it gives each build's figure as a
# ratio to every build listed after it ("WrongType/Jit ours/before") and to the right call of
# its own run ("WrongType/Jit ours/right", the right call's JIT setting alike), then the median
# and range of each ratio over the rounds (bench/common/summary.awk). Build an earlier commit
# outside the tree as bench/frames.sh says, with the target bench_failed_calls.
# MODE: cpu (default), the main thread's CPU time per call (Google Benchmark's, ns), the median
# of REPEAT runs of each case in the program (default 5); or instructions, one run of each
# case under callgrind, collecting inside the calls only (the program's set-up left out):
# instructions per call. FILTER: a Google Benchmark filter (default all).
# GOAL: the goal of the rows against the last build (default "-", none), e.g. "<= 1.05".
# RESULTS: the rows (default build-bench/failed_calls.MODE.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

MODE=${MODE:-cpu}
FILTER=${FILTER:-.}
GOAL=${GOAL:--}
RESULTS=${RESULTS:-build-bench/failed_calls.$MODE.txt}
: "${BENCHES:?set BENCHES=\"ours=EXECUTABLE ... before=EXECUTABLE\" (see the head of this script)}"
. bench/common/rounds.sh

read -r -a builds <<<"$BENCHES"
for build in "${builds[@]}"; do
  [ -x "${build#*=}" ] || { echo "failed_calls: no executable ${build#*=}" >&2 && exit 2; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$(dirname "$RESULTS")"

# "CASE FIGURE" lines of one run of the program $1: CPU ns per call, or instructions per call
# from callgrind's dumps (one made as each case starts: the dump after a case's start holds it,
# the final one the last case's).
figures() {
  local program=$1 csv="$scratch/run.csv" out="$scratch/callgrind.out"
  if [ "$MODE" = instructions ]; then
    rm -f "$out"*
    valgrind --tool=callgrind --toggle-collect='*callMany*' --dump-before='*::run(benchmark::State&*' \
      --callgrind-out-file="$out" "$program" --benchmark_filter="$FILTER" --benchmark_format=csv \
      >"$csv" 2>"$scratch/valgrind.log"
  else
    "$program" --benchmark_filter="$FILTER" --benchmark_format=csv --benchmark_repetitions="${REPEAT:-5}" \
      --benchmark_report_aggregates_only=true >"$csv" 2>/dev/null
  fi
  awk -F, -v mode="$MODE" -v out="$out" -v repeat="${REPEAT:-5}" '
    $1 == "name" { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); column[$i] = i }; next }
    column["name"] && (mode == "instructions" || repeat == 1 || $1 ~ /_median"$/) {
      name = $1; gsub(/"|\/iterations:[0-9]+|_median/, "", name)
      if ($column["error_occurred"] != "") { print "failed_calls: " name ": " $column["error_message"] > "/dev/stderr"; exit 1 }
      if (mode == "instructions") {
        file = out "." (++cases + 1)
        if ((getline line < file) <= 0) file = out
        close(file)
        while ((getline line < file) > 0) if (line ~ /^summary: /) { split(line, s, " "); total = s[2] }
        close(file)
        printf "%s %.0f\n", name, total / $column["calls"]
      } else {
        printf "%s %.2f\n", name, 1e9 / $column["items_per_second"]
      }
    }' "$csv"
}

# One round: every build's figures, then the rows (bench/common/rounds.sh) of their ratios. The
# builds run in the order given in odd rounds and in reverse in even ones, so that none is always
# the first (or the last) of its round.
round() {
  local build order=("${builds[@]}") count i
  count=$(($(cat "$scratch/rounds" 2>/dev/null || echo 0) + 1))
  echo "$count" >"$scratch/rounds"
  if ((count % 2 == 0)); then
    for ((i = 0; i < ${#builds[@]}; ++i)); do order[i]=${builds[${#builds[@]} - 1 - i]}; done
  fi
  for build in "${order[@]}"; do
    figures "${build#*=}" | sed "s/^/${build%%=*} /"
  done | awk -v goal="$GOAL" -v last="${builds[-1]%%=*}" -v listed="${builds[*]%%=*}" '
    BEGIN { n = split(listed, names, " ") }
    { if (!($2 in known)) { known[$2] = 1; cases[++m] = $2 }
      figure[$1, $2] = $3 }
    function row(label, ours, base, rowGoal) {
      printf "%s\t%s\t-\t-\t%s\t%s\t%s\t-\t-\t-\t-\n", label, rowGoal, ours, base, ours / base
    }
    END {
      for (c = 1; c <= m; ++c) {
        name = cases[c]
        if (name ~ /^Right\//) continue
        right = name; sub(/^[^\/]*/, "Right", right)
        for (i = 1; i <= n; ++i) {
          for (j = i + 1; j <= n; ++j)
            row(name " " names[i] "/" names[j], figure[names[i], name], figure[names[j], name],
                names[j] == last ? goal : "-")
          if ((names[i], right) in figure)
            row(name " " names[i] "/right", figure[names[i], name], figure[names[i], right], "-")
        }
      }
    }'
}

# The rows carry the round and load in the place bench/common/rounds.sh gives them.
machine
echo "mode: $MODE; builds: $BENCHES"
rounds round | awk -F'\t' -v OFS='\t' '{ split($NF, tail, " "); $NF = tail[1]
  sub(/^round=/, "", tail[2]); sub(/^load=/, "", tail[3]); $3 = tail[2]; $4 = tail[3]; print }' | tee "$RESULTS"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
summarise "$RESULTS"
