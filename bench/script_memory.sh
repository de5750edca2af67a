#!/usr/bin/env bash
# What one script call lets go of, in memory, in our client against builds of earlier commits:
# each runs the four cases of bench/memorymark (a million draw nodes made and released, sixty
# 4 MiB images, 100,000 node pairs replaced, a million sprite pairs replaced, each in one call on
# the third frame), back to back in the order given, ROUNDS rounds (default 5). Per run: the
# resident size at the call's start, the run's peak resident size less that (what the call
# added at most), and the resident size five frames after the call less that (what stayed).
#
#   CLIENTS="ours=build/app/client before=/tmp/before-build/app/client" bench/script_memory.sh
#
# CLIENTS: NAME=EXECUTABLE pairs. Build an earlier commit outside the tree, for example:
#   git worktree add --detach /tmp/before-src COMMIT
#   cmake -S /tmp/before-src -B /tmp/before-build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
#   ninja -C /tmp/before-build -j3 client
# Other settings: CASES (default "drawnodes images pairs sprites"), RESULTS (the report lines,
# default build/script_memory.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

CASES=${CASES:-drawnodes images pairs sprites}
RESULTS=${RESULTS:-build/script_memory.txt}
: "${CLIENTS:?set CLIENTS=\"ours=EXECUTABLE ... before=EXECUTABLE\" (see the head of this script)}"
. bench/common/rounds.sh

read -r -a builds <<<"$CLIENTS"
for build in "${builds[@]}"; do
  [ -x "${build#*=}" ] || { echo "script_memory: no executable ${build#*=}" >&2 && exit 2; }
done
mkdir -p "$(dirname "$RESULTS")"

# One run of build $1 (NAME=EXECUTABLE) on case $2: a "memory" line with the resident sizes in
# KB at the call's start, five frames later and at the run's peak.
run() {
  local name=${1%%=*} client=${1#*=} case=$2 output
  output=$(SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 MEMORY_CASE=$case \
    /usr/bin/time -f "peak_kb=%M" timeout 900 "$client" --resources bench/memorymark --headless --frames 10 2>&1) ||
    { echo "failed: $name, $case" >&2 && return; }
  local figures peak
  figures=$(grep -o 'before_kb=[0-9]* later_kb=[0-9]*' <<<"$output") || { echo "no figures: $name, $case" >&2 && return; }
  peak=$(grep -o 'peak_kb=[0-9]*' <<<"$output")
  echo "memory build=$name case=$case $figures $peak"
}
all() {
  local case build
  for case in $CASES; do
    for build in "${builds[@]}"; do run "$build" "$case"; done
  done
}

machine
rounds all | tee "$RESULTS"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
# Per case and build: medians and ranges over the rounds, in MB.
awk '$1 == "memory" {
       split("", f)
       for (i = 2; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
       if (!(f["case"] in seenCase)) { seenCase[f["case"]] = 1; cases[++nc] = f["case"] }
       if (!(f["build"] in seenBuild)) { seenBuild[f["build"]] = 1; names[++nb] = f["build"] }
       key = f["case"] SUBSEP f["build"]
       n = ++count[key]
       before[key, n] = f["before_kb"] / 1024
       added[key, n] = (f["peak_kb"] - f["before_kb"]) / 1024
       kept[key, n] = (f["later_kb"] - f["before_kb"]) / 1024
       if (!(key in loadLow) || f["load"] < loadLow[key]) loadLow[key] = f["load"]
       if (!(key in loadHigh) || f["load"] > loadHigh[key]) loadHigh[key] = f["load"]
     }
     function stats(values, key,   i, j, v, s, m) {
       m = count[key]
       for (i = 1; i <= m; ++i) { v = values[key, i]; for (j = i - 1; j >= 1 && s[j] > v; --j) s[j + 1] = s[j]; s[j + 1] = v }
       return sprintf("%.1f (%.1f-%.1f)", m % 2 ? s[(m + 1) / 2] : (s[m / 2] + s[m / 2 + 1]) / 2, s[1], s[m])
     }
     END {
       printf "%-10s %-8s %-22s %-22s %-22s %-6s %s\n", "case", "build", "before, MB", "peak - before", "5 frames later - before", "runs", "load"
       for (c = 1; c <= nc; ++c)
         for (b = 1; b <= nb; ++b) {
           key = cases[c] SUBSEP names[b]
           if (!count[key]) continue
           printf "%-10s %-8s %-22s %-22s %-22s %-6d %s-%s\n", cases[c], names[b], stats(before, key), stats(added, key),
                  stats(kept, key), count[key], loadLow[key], loadHigh[key]
         }
       print "resident sizes in MB: median (smallest-largest) over the rounds"
     }' "$RESULTS"
