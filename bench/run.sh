#!/usr/bin/env bash
# Bunnymark of our client against the peer engine (LÖVE 11.4, Debian package `love`), both
# headless on Mesa's software GL through SDL's offscreen driver, every frame ended with
# glFinish in both (see bench/bunnymark/lua/bunnies.lua). For each JIT setting (on, off) and
# variant (plain sprites vs one draw per sprite; our batch node vs a SpriteBatch rebuilt every
# frame) it runs ours, then the peer, alternating, and prints the largest sprite count under
# 25 ms mean frame time (40 fps), the frame time at 10,000 sprites, and the ratios ours/peer,
# per round and averaged over the rounds, after a record of the machine (CPU model, cores,
# load average at start and end).
#
#   bench/run.sh                 # one round
#   ROUNDS=3 bench/run.sh        # three rounds, engine order swapped every round, averaged
#
# Other settings: BUILD_DIR (default build-bench), CLIENT (our executable, default
# $BUILD_DIR/app/client, built when it is the default), RESULTS (raw lines, default
# $BUILD_DIR/bunnymark.txt), and the BUNNY_* variables of bunnies.lua (BUNNY_STOP_MS
# defaults to 60 here, so counts far past the budget are not measured).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-bench}
ROUNDS=${ROUNDS:-1}
RESULTS=${RESULTS:-$BUILD_DIR/bunnymark.txt}
BUDGET_MS=25
export BUNNY_STOP_MS=${BUNNY_STOP_MS:-60}

if ! command -v love >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq love
fi
if [ -z "${CLIENT:-}" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >/dev/null
  ninja -C "$BUILD_DIR" -j4 client >/dev/null
fi
CLIENT=${CLIENT:-$BUILD_DIR/app/client}

run_ours() {
  BUNNY_ENGINE=ours timeout 1800 "$CLIENT" --resources bench/bunnymark --headless 2>&1 |
    grep '^bunnymark ' || echo "ours failed: $BUNNY_VARIANT jit=$BUNNY_JIT" >&2
}
run_peer() {
  BUNNY_ENGINE=peer SDL_VIDEODRIVER=offscreen timeout 1800 love bench/bunnymark/peer 2>&1 |
    grep '^bunnymark ' || echo "peer failed: $BUNNY_VARIANT jit=$BUNNY_JIT" >&2
}

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
echo "machine: ${cpu:-unknown CPU}, $(nproc) cores; load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
: >"$RESULTS"
for round in $(seq "$ROUNDS"); do
  for jit in on off; do
    for variant in plain batch; do
      export BUNNY_JIT=$jit BUNNY_VARIANT=$variant
      if ((round % 2)); then
        run_ours | sed "s/\$/ round=$round/" | tee -a "$RESULTS"
        run_peer | sed "s/\$/ round=$round/" | tee -a "$RESULTS"
      else
        run_peer | sed "s/\$/ round=$round/" | tee -a "$RESULTS"
        run_ours | sed "s/\$/ round=$round/" | tee -a "$RESULTS"
      fi
    done
  done
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"

# Summary: per variant and JIT setting, one line per round and one for the means averaged
# over rounds. The count at the budget is interpolated linearly between the two measured
# counts around it ("~" marks an extrapolation from the smallest count, ">" a budget never
# reached).
awk -v budget="$BUDGET_MS" -v rounds="$ROUNDS" '
  {
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
    for (pass = 1; pass <= 2; ++pass) {
      r = pass == 1 ? f["round"] : "mean"
      key = f["variant"] SUBSEP f["jit"] SUBSEP f["engine"] SUBSEP r
      sum[key, f["n"]] += f["mean_ms"]; cnt[key, f["n"]]++
      if (!((key, f["n"]) in seen)) { seen[key, f["n"]] = 1; counts[key] = counts[key] " " f["n"] }
    }
  }
  function atBudget(key,   list, k, i, n, ms, prevN, prevMs) {
    k = split(counts[key], list, " ")
    prevN = 0
    for (i = 1; i <= k; ++i) {
      n = list[i] + 0; ms = sum[key, list[i]] / cnt[key, list[i]]
      if (ms > budget) {
        if (prevN == 0) { mark = "~"; return n * budget / ms }
        mark = ""; return prevN + (n - prevN) * (budget - prevMs) / (ms - prevMs)
      }
      prevN = n; prevMs = ms
    }
    mark = ">"; return prevN
  }
  function at10k(key) { return cnt[key, 10000] ? sum[key, 10000] / cnt[key, 10000] : 0 }
  END {
    printf "\n%-7s %-4s %-5s | %-26s | %-26s\n", "", "", "", "sprites at " budget " ms (40 fps)", "ms per frame at 10,000"
    printf "%-7s %-4s %-5s | %8s %8s %8s | %8s %8s %8s\n", "variant", "jit", "round", "ours", "peer", "ratio", "ours", "peer", "ratio"
    split("plain batch", variants, " "); split("on off", jits, " ")
    for (v = 1; v <= 2; ++v) for (j = 1; j <= 2; ++j) for (r = 1; r <= rounds + 1; ++r) {
      round = r <= rounds ? r : "mean"
      if (round == "mean" && rounds == 1) continue
      ours = variants[v] SUBSEP jits[j] SUBSEP "ours" SUBSEP round
      peer = variants[v] SUBSEP jits[j] SUBSEP "peer" SUBSEP round
      if (!(ours in counts) || !(peer in counts)) continue
      no = atBudget(ours); mo = mark; np = atBudget(peer); mp = mark
      to = at10k(ours); tp = at10k(peer)
      printf "%-7s %-4s %-5s | %7s%s %7s%s %8.2f | %8.1f %8.1f %8.2f\n", variants[v], jits[j], round,
             sprintf("%d", no), mo, sprintf("%d", np), mp, np ? no / np : 0, to, tp, tp ? to / tp : 0
    }
    print "plain: our sprites under a layer vs the peer drawing each sprite; batch: our batch node"
    print "vs the peer SpriteBatch rebuilt every frame. Ratios per round are the ones to compare"
    print "(a shared machine drifts between rounds); \"mean\" averages the frame times over rounds."
  }' "$RESULTS"
