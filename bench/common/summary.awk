# The rows of bench/common/rounds.sh (tab-separated), one line per label in the order they
# first appear: the median ratio and its range over the rounds, the rounds, the medians of
# ours and of the peer or baseline, the goal and in how many rounds it was met, the median
# page faults and rasteriser shares, "R" where the rasteriser's threads take most of both
# sides' CPU time (so the wall-clock ratio says more about the rasteriser and the machine's
# free cores than about our code), and the range of the load average at the rounds' starts.

function median(list, n,   sorted, i, j, v) {
    for (i = 1; i <= n; ++i) {
        v = list[i] + 0
        for (j = i - 1; j >= 1 && sorted[j] > v; --j) sorted[j + 1] = sorted[j]
        sorted[j + 1] = v
    }
    lo = sorted[1]; hi = sorted[n]
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
}

# The median of field `f` over a label's rows that have it, or "-" when none has (the field
# does not apply, or nothing was measured: neither engine reached the count); sets lo, hi.
function column(label, f,   list, i, n, v) {
    for (i = 1; i <= rows[label]; ++i) {
        v = value[label, i, f]
        if (v != "-" && v != "") list[++n] = v
    }
    return n ? median(list, n) : "-"
}

# "ours/peer" in `form`, with "-" for a side not measured; "-" when neither is.
function pair(ours, peer, form) {
    if (ours == "-" && peer == "-") return "-"
    return (ours == "-" ? "-" : sprintf(form, ours)) "/" (peer == "-" ? "-" : sprintf(form, peer))
}

function number(v) {
    if (v == "-") return v
    return sprintf(v >= 1000 ? "%.0f" : v >= 100 ? "%.1f" : "%.2f", v)
}

function met(label, goal,   parts, i, f, n, v) {
    if (goal == "-") return "-"
    split(goal, parts, " ")
    f = parts[1] == "ours" ? 5 : 7
    if (parts[1] == "ours") { parts[1] = parts[2]; parts[2] = parts[3] }
    for (i = 1; i <= rows[label]; ++i) {
        v = value[label, i, f] + 0
        n += parts[1] == ">=" ? v >= parts[2] + 0 : v <= parts[2] + 0
    }
    return n "/" rows[label]
}

{
    if (!($1 in rows)) { order[++labels] = $1; goals[$1] = $2 }
    n = ++rows[$1]
    for (f = 4; f <= 11; ++f) value[$1, n, f] = $f
}

END {
    format = "%-44s %6s %11s %3s %9s %9s %-10s %4s %11s %9s %1s %9s\n"
    printf format, "benchmark", "ratio", "range", "n", "ours", "peer/base", "goal", "met", "faults o/p", "raster", "", "load"
    for (k = 1; k <= labels; ++k) {
        label = order[k]
        ratio = column(label, 7); range = sprintf("%.2f-%.2f", lo, hi)
        load = column(label, 4); loads = sprintf("%.1f-%.1f", lo, hi)
        so = column(label, 10); sp = column(label, 11)
        bound = so != "-" && sp != "-" && so > 0.5 && sp > 0.5 ? "R" : ""
        faults = pair(column(label, 8), column(label, 9), "%.1f")
        shares = pair(so, sp, "%.2f")
        printf format, label, sprintf("%.2f", ratio), range, rows[label], number(column(label, 5)),
               number(column(label, 6)), goals[label], met(label, goals[label]), faults, shares, bound, loads
    }
    print "ratio: median of the rounds' ratios (ours / peer or baseline; the draw node peer / ours, higher is"
    print "better), range: their smallest and largest; ours, peer/base, faults (minor page faults per frame) and"
    print "raster (the share of the CPU time in the rasteriser's threads, ours/peer): medians; met: rounds"
    print "meeting the goal; R: rasteriser-bound, both sides spend most of their CPU time in Mesa's llvmpipe,"
    print "so the wall-clock ratio depends on the machine's free cores (compare instructions, bench/callgrind.sh);"
    print "load: the one-minute load average at the rounds' starts."
}
