# Rows (bench/common/rounds.sh) from the benchmarks' report lines, each tagged with its round
# and load: the lines of the sprite, particle, tile-map and draw-node marks of both engines,
# of the builds bench/frames.sh compares, the widget and grid benchmarks' (ours and the
# baseline in one line) and "case NAME ms=T COUNTERS" lines of Google Benchmark cases paired
# below. Set `budget` (ms) for the sprite and
# particle counts: per round, the count each engine keeps under it (linear between the two
# measured counts around it; past the last count measured, that count), with the page faults
# and rasteriser shares at 10,000.

BEGIN {
    cases("BM_Armatures", "BM_SpritesOfTheSameSheet", "armature, frame ms (1,500 sprites)", "<= 1.5")
    cases("BM_DecodeAndLoad100Effects", "BM_RawDecode100Effects", "audio, 100 effects loaded ms (libsndfile)", "-")
    cases("BM_UnpackPackage", "BM_UnzipTool", "updater, unpack 50 MB ms (unzip -q)", "-")
    cases("BM_DownloadPackage", "BM_CurlTool", "updater, download 50 MB ms (curl -o)", "-")
    downloadTransfer = "updater, download 50 MB ms (curl's transfer)"
}

# Google Benchmark cases compared: ours, the baseline, the row's label and goal.
function cases(ours, base, label, goal) {
    caseLabel[ours] = caseLabel[base] = label; caseGoal[ours] = caseGoal[base] = goal
    caseSide[ours] = "ours"; caseSide[base] = "peer"
}

# A Google Benchmark counter's value ("1.5k", "312m"), or "-" when the case has none.
function counter(text,   unit) {
    if (text == "") return "-"
    unit = substr(text, length(text))
    if (unit ~ /[0-9]/) return text + 0
    return substr(text, 1, length(text) - 1) * (unit == "k" ? 1e3 : unit == "M" ? 1e6 : unit == "m" ? 1e-3 : 1e-6)
}

# The slot of a label in a round, made when first seen so rows come out in that order.
function slot(label, goal,   key) {
    key = label SUBSEP f["round"]
    if (!(key in load)) { order[++keys] = key; load[key] = f["load"]; goals[label] = goal }
    return key
}

# One side's figure ("ours" or "peer", which is also the baseline) of a label in this round.
function side(label, goal, engine, value, faults, share,   key) {
    key = slot(label, goal)
    v[key, engine] = value; fa[key, engine] = faults; sh[key, engine] = share
}

# A figure of a row, or "-" where it was not measured (the count it is taken at not reached).
function measured(figure) {
    return figure == "" ? "-" : figure
}

function atBudget(key,   list, k, i, n, prevN, prevMs) {
    k = split(counts[key], list, " ")
    for (i = 1; i <= k; ++i) {
        n = list[i] + 0
        if (ms[key, n] > budget)
            return prevN ? prevN + (n - prevN) * (budget - prevMs) / (ms[key, n] - prevMs) : n * budget / ms[key, n]
        prevN = n; prevMs = ms[key, n]
    }
    return prevN
}

{
    split("", f)
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); f[kv[1]] = kv[2] }
}

$1 == "bunnymark" || $1 == "particlemark" {
    if ($1 == "bunnymark")
        key = slot(sprintf("sprites %s, JIT %s, count at %d ms", f["variant"], f["jit"], budget),
                   f["jit"] == "on" ? ">= 1.15" : ">= 1.3")
    else
        key = slot(sprintf("particles, count at %d ms", budget), ">= 1.5")
    key = key SUBSEP f["engine"]
    counts[key] = counts[key] " " f["n"]
    ms[key, f["n"] + 0] = f["mean_ms"]
    if (f["n"] == 10000) { fa[key] = f["faults_per_frame"]; sh[key] = f["raster_share"] }
}

$1 == "tilemark" {
    side("tile map 120x120 scrolled, fps", ">= 1.5", f["engine"], f["fps"], f["faults_per_frame"], f["raster_share"])
    side("tile map load, ms", "<= 1", f["engine"], f["load_ms"], "-", "-")
}

# bench/frames.sh: frames per second of each build against the base's, from the long runs
# (the short ones stop before their report); the base's runs come last in a round. "drawn"
# counts the time the driver still took for the frames left queued at the end.
$1 == "headless" && f["mean_ms"] != "" {
    if (f["engine"] != f["base"])
        headlessBuilds[f["engine"]] = 1
    drawnMs = f["mean_ms"] + f["drain_ms"] / f["frames"]
    for (build in headlessBuilds) {
        if (f["engine"] != f["base"] && build != f["engine"]) continue
        engine = f["engine"] == f["base"] ? "peer" : "ours"
        side(sprintf("headless fps 10k sprites, %s / %s", build, f["base"]), "-", engine, 1000 / f["mean_ms"],
             f["faults_per_frame"], f["raster_share"])
        side(sprintf("  drawn fps, %s / %s", build, f["base"]), "-", engine, 1000 / drawnMs,
             f["faults_per_frame"], f["raster_share"])
    }
}

$1 == "segments" {
    inverse["draw node, ms a frame (peer / ours)"] = 1
    side("draw node, ms a frame (peer / ours)", ">= 1.5", f["engine"], f["mean_ms"], f["faults_per_frame"],
         f["raster_share"])
}

$1 == "widgets" {
    label = "widgets, frame ms (plain nodes)"
    side(label, "<= 1.25", "ours", f["frame_ms"], f["faults_per_frame"], f["raster_share"])
    side(label, "<= 1.25", "peer", f["plain_ms"], f["plain_faults_per_frame"], f["plain_raster_share"])
}

$1 == "grids" {
    split("waves:Waves3D;pageturn:page turn", effects, ";")
    for (e = 1; e <= 2; ++e) {
        split(effects[e], name, ":")
        label = "grid " name[2] ", effect ms (plain frame)"
        side(label, "ours <= 8", "ours", f[name[1] "_effect_ms"], f[name[1] "_faults_per_frame"],
             f[name[1] "_raster_share"])
        side(label, "ours <= 8", "peer", f["plain_ms"], f["plain_faults_per_frame"], f["plain_raster_share"])
    }
}

$1 == "case" && $2 in caseLabel {
    side(caseLabel[$2], caseGoal[$2], caseSide[$2], f["ms"], counter(f["faults_per_frame"]), counter(f["raster_share"]))
}

# The download once more against curl's own time for its transfer (its start-up left out,
# as ours left its set-up out of its loop).
$1 == "case" && $2 == "BM_DownloadPackage" { side(downloadTransfer, "-", "ours", f["ms"], "-", "-") }
$1 == "case" && $2 == "BM_CurlTool" { side(downloadTransfer, "-", "peer", counter(f["transfer_ms"]), "-", "-") }

END {
    for (k = 1; k <= keys; ++k) {
        key = order[k]; split(key, parts, SUBSEP)
        ours = key SUBSEP "ours"; peer = key SUBSEP "peer"
        if ((ours in counts) && (peer in counts)) { v[ours] = atBudget(ours); v[peer] = atBudget(peer) }
        if (v[ours] == "" || v[peer] == "") continue
        ratio = parts[1] in inverse ? v[peer] / v[ours] : v[ours] / v[peer]
        printf "%s\t%s\t%s\t%s\t%s\t%s\t%.3f\t%s\t%s\t%s\t%s\n", parts[1], goals[parts[1]], parts[2], load[key],
               v[ours], v[peer], ratio, measured(fa[ours]), measured(fa[peer]), measured(sh[ours]), measured(sh[peer])
    }
}
