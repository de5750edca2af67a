#!/usr/bin/env bash
# Bunnymark of our client against the peer engine (LÖVE 11.4, Debian package `love`), both
# headless on Mesa's software GL through SDL's offscreen driver, every frame ended with
# glFinish in both (see bench/bunnymark/lua/bunnies.lua). For each JIT setting (on, off) and
# variant (plain sprites vs one draw per sprite; our batch node vs a SpriteBatch rebuilt every
# frame) it runs ours, then the peer, alternating, and prints the largest sprite count under
# 25 ms mean frame time (40 fps), the frame time and minor page faults per frame at 10,000
# sprites, and the ratios ours/peer, per round and averaged over the rounds, after a record
# of the machine (CPU model, cores, load average at start and end).
#
#   bench/run.sh                 # one round
#   ROUNDS=3 bench/run.sh        # three rounds, engine order swapped every round, averaged
#
# Then the particle mark: live particles of one 16 x 16 texture in gravity mode, our engine
# (bench/particles.cpp) against the peer's ParticleSystem emitting the same way
# (bench/particlemark/peer), with the largest count kept under 25 ms and the ratio.
#
# Last the tile-map mark: a 120 x 120 map of 32 x 32 tiles scrolled every frame, our TMX map
# (bench/tilemap.cpp) against the peer's SpriteBatch of the same tiles (bench/tilemark/peer),
# with frames per second, their ratio and the load time of each.
#
# Other settings: TABLE (a file that gets one tab-separated row per comparison: name, ours,
# peer, ratio, goal; bench/all.sh reads it), BUILD_DIR (default build-bench), CLIENT (our executable, default
# $BUILD_DIR/app/client), RESULTS (raw lines, default
# $BUILD_DIR/bunnymark.txt), PARTICLE_RESULTS (default $BUILD_DIR/particlemark.txt), the
# BUNNY_* variables of bunnies.lua (BUNNY_STOP_MS defaults to 60 here, so counts far past the
# budget are not measured) and the PARTICLE_* variables of bench/particles.cpp (likewise).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-bench}
ROUNDS=${ROUNDS:-1}
RESULTS=${RESULTS:-$BUILD_DIR/bunnymark.txt}
TABLE=${TABLE:-/dev/null}
BUDGET_MS=25
export BUNNY_STOP_MS=${BUNNY_STOP_MS:-60}

. bench/common/prepare.sh
ninja -C "$BUILD_DIR" -j4 bench_particles bench_tilemap >/dev/null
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
awk -v budget="$BUDGET_MS" -v rounds="$ROUNDS" -v table="$TABLE" '
  {
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
    for (pass = 1; pass <= 2; ++pass) {
      r = pass == 1 ? f["round"] : "mean"
      key = f["variant"] SUBSEP f["jit"] SUBSEP f["engine"] SUBSEP r
      sum[key, f["n"]] += f["mean_ms"]; faults[key, f["n"]] += f["faults_per_frame"]; cnt[key, f["n"]]++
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
  function faultsAt10k(key) { return cnt[key, 10000] ? faults[key, 10000] / cnt[key, 10000] : 0 }
  END {
    printf "\n%-7s %-4s %-5s | %-26s | %-26s | %-17s\n", "", "", "", "sprites at " budget " ms (40 fps)", "ms per frame at 10,000", "faults per frame"
    printf "%-7s %-4s %-5s | %8s %8s %8s | %8s %8s %8s | %8s %8s\n", "variant", "jit", "round", "ours", "peer", "ratio", "ours", "peer", "ratio", "ours", "peer"
    split("plain batch", variants, " "); split("on off", jits, " ")
    for (v = 1; v <= 2; ++v) for (j = 1; j <= 2; ++j) for (r = 1; r <= rounds + 1; ++r) {
      round = r <= rounds ? r : "mean"
      if (round == "mean" && rounds == 1) continue
      ours = variants[v] SUBSEP jits[j] SUBSEP "ours" SUBSEP round
      peer = variants[v] SUBSEP jits[j] SUBSEP "peer" SUBSEP round
      if (!(ours in counts) || !(peer in counts)) continue
      no = atBudget(ours); mo = mark; np = atBudget(peer); mp = mark
      to = at10k(ours); tp = at10k(peer)
      printf "%-7s %-4s %-5s | %7s%s %7s%s %8.2f | %8.1f %8.1f %8.2f | %8.1f %8.1f\n", variants[v], jits[j], round,
             sprintf("%d", no), mo, sprintf("%d", np), mp, np ? no / np : 0, to, tp, tp ? to / tp : 0,
             faultsAt10k(ours), faultsAt10k(peer)
      if (round == "mean" || rounds == 1)
        printf "sprites %s jit=%s at %d ms\t%d\t%d\t%.2f\t>= %s\n", variants[v], jits[j], budget, no, np,
               np ? no / np : 0, jits[j] == "on" ? "1.15" : "1.3" >> table
    }
    print "plain: our sprites under a layer vs the peer drawing each sprite; batch: our batch node"
    print "vs the peer SpriteBatch rebuilt every frame. Ratios per round are the ones to compare"
    print "(a shared machine drifts between rounds); \"mean\" averages the frame times over rounds."
  }' "$RESULTS"

# The particle mark, alternating the engines' order every round like the bunnymark.
PARTICLE_RESULTS=${PARTICLE_RESULTS:-$BUILD_DIR/particlemark.txt}
export PARTICLE_STOP_MS=${PARTICLE_STOP_MS:-60}
particles_ours() {
  SDL_VIDEODRIVER=offscreen timeout 1800 "$BUILD_DIR/bench/bench_particles" 2>&1 |
    grep '^particlemark ' || echo "ours failed: particlemark" >&2
}
particles_peer() {
  SDL_VIDEODRIVER=offscreen timeout 1800 love bench/particlemark/peer 2>&1 |
    grep '^particlemark ' || echo "peer failed: particlemark" >&2
}
: >"$PARTICLE_RESULTS"
for round in $(seq "$ROUNDS"); do
  if ((round % 2)); then
    particles_ours | tee -a "$PARTICLE_RESULTS"
    particles_peer | tee -a "$PARTICLE_RESULTS"
  else
    particles_peer | tee -a "$PARTICLE_RESULTS"
    particles_ours | tee -a "$PARTICLE_RESULTS"
  fi
done
awk -v budget="$BUDGET_MS" -v table="$TABLE" '
  {
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
    e = f["engine"]; sum[e, f["n"]] += f["mean_ms"]; faults[e, f["n"]] += f["faults_per_frame"]; cnt[e, f["n"]]++
    if (!((e, f["n"]) in seen)) { seen[e, f["n"]] = 1; counts[e] = counts[e] " " f["n"] }
  }
  function faultsAt10k(e) { return cnt[e, 10000] ? faults[e, 10000] / cnt[e, 10000] : 0 }
  # The count at the budget, interpolated between the measured counts around it.
  function atBudget(e,   list, k, i, ms, prevN, prevMs) {
    k = split(counts[e], list, " "); prevN = 0
    for (i = 1; i <= k; ++i) {
      ms = sum[e, list[i]] / cnt[e, list[i]]
      if (ms > budget) return prevN ? prevN + (list[i] - prevN) * (budget - prevMs) / (ms - prevMs) : list[i] * budget / ms
      prevN = list[i]; prevMs = ms
    }
    return prevN
  }
  END {
    if (!("ours" in counts) || !("peer" in counts)) exit
    no = atBudget("ours"); np = atBudget("peer")
    printf "\nparticles at %d ms (40 fps): ours %d, peer %d, ratio %.2f (goal >= 1.5)\n", budget, no, np, np ? no / np : 0
    printf "minor page faults per frame at 10,000 particles: ours %.1f, peer %.1f\n", faultsAt10k("ours"), faultsAt10k("peer")
    printf "particles at %d ms\t%d\t%d\t%.2f\t>= 1.5\n", budget, no, np, np ? no / np : 0 >> table
  }' "$PARTICLE_RESULTS"

# The tile-map mark, alternating the engines' order every round.
TILE_RESULTS=${TILE_RESULTS:-$BUILD_DIR/tilemark.txt}
tiles_ours() {
  SDL_VIDEODRIVER=offscreen timeout 600 "$BUILD_DIR/bench/bench_tilemap" 2>&1 |
    grep '^tilemark ' || echo "ours failed: tilemark" >&2
}
tiles_peer() {
  SDL_VIDEODRIVER=offscreen timeout 600 love bench/tilemark/peer 2>&1 |
    grep '^tilemark ' || echo "peer failed: tilemark" >&2
}
: >"$TILE_RESULTS"
for round in $(seq "$ROUNDS"); do
  if ((round % 2)); then
    tiles_ours | tee -a "$TILE_RESULTS"
    tiles_peer | tee -a "$TILE_RESULTS"
  else
    tiles_peer | tee -a "$TILE_RESULTS"
    tiles_ours | tee -a "$TILE_RESULTS"
  fi
done
awk -v table="$TABLE" '
  {
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
    e = f["engine"]; fps[e] += f["fps"]; load[e] += f["load_ms"]; faults[e] += f["faults_per_frame"]; cnt[e]++
  }
  END {
    if (!cnt["ours"] || !cnt["peer"]) exit
    o = fps["ours"] / cnt["ours"]; p = fps["peer"] / cnt["peer"]
    lo = load["ours"] / cnt["ours"]; lp = load["peer"] / cnt["peer"]
    printf "\ntile map 120 x 120 scrolled: ours %.1f fps, peer %.1f fps, ratio %.2f (goal >= 1.5)\n", o, p, p ? o / p : 0
    printf "tile map minor page faults per frame: ours %.1f, peer %.1f\n", faults["ours"] / cnt["ours"], faults["peer"] / cnt["peer"]
    printf "tile map load: ours %.1f ms, peer %.1f ms, ours / peer %.2f (goal <= 1)\n", lo, lp, lp ? lo / lp : 0
    printf "tile map fps\t%.1f\t%.1f\t%.2f\t>= 1.5\n", o, p, p ? o / p : 0 >> table
    printf "tile map load ms\t%.1f\t%.1f\t%.2f\t<= 1\n", lo, lp, lp ? lo / lp : 0 >> table
  }' "$TILE_RESULTS"
