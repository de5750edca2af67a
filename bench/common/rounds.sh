# shellcheck shell=bash
# Sourced by the comparison scripts: rounds of runs and the summary of the rows they give.
#
# A row is one comparison in one round, tab-separated: label, goal, round, the one-minute load
# average at the round's start, ours, the peer's (or baseline's) figure, the ratio, minor page
# faults per frame of ours and of the peer, and the share of each one's CPU time taken by the
# rasteriser's threads ("-" where a field does not apply). bench/common/summary.awk turns the
# rows of each label into its median, range and rounds.
ROUNDS=${ROUNDS:-5}

# Runs the given commands in turn, ROUNDS times over (ours, peer, ours, peer, ...): the two
# runs of a pair are as close in time as they can be, so their ratio sees one state of a
# shared machine. Every output line gets " round=R load=L" (the load at the round's start).
rounds() {
  local round load command
  for round in $(seq "$ROUNDS"); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    for command in "$@"; do "$command"; done | sed "s/\$/ round=$round load=$load/"
  done
}

# The machine, the date and the load average, for the head of a report.
machine() {
  local cpu
  cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
  echo "machine: ${cpu:-unknown CPU}, $(nproc) cores; $(date -u '+%Y-%m-%d %H:%M UTC');" \
    "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}

# The table of the rows in the given files ("-": standard input).
summarise() {
  awk -F'\t' -f bench/common/summary.awk "$@"
}
