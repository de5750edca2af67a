#!/usr/bin/env bash
# Runs a program with TMPDIR set to a fresh folder and fails when the run leaves anything
# there, or in /tmp under a name ending in its process id. With --stop SIGNAL the program
# gets that signal once it has printed its first line, as an abort on a failing input or an
# interrupt would end it. The folder is judged once the program's output (standard output
# and error, passed on together) has ended: the run and whatever cleans up after it hold
# that output until they are done.
#
#   leaves_nothing.sh [--stop SIGNAL] PROGRAM [ARG ...]
set -uo pipefail
signal=
if [ "${1:-}" = --stop ]; then
  signal=$2
  shift 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
touch "$work/start"

exec 3< <(TMPDIR="$work/tmp" exec "$@" 2>&1)
pid=$!
if [ -n "$signal" ]; then
  if ! IFS= read -r line <&3; then
    echo "the run printed nothing before it ended: nothing to stop"
    exit 1
  fi
  printf '%s\n' "$line"
  kill -s "$signal" "$pid"
fi
cat <&3
exec 3<&-
wait "$pid"
status=$?

left=$(find "$work/tmp" -mindepth 1 -maxdepth 1
       find /tmp -maxdepth 1 -newer "$work/start" \( -name "*-$pid" -o -name "*-$pid.*" \))
if [ -n "$left" ]; then
  echo "the run left behind:"
  echo "$left"
  exit 1
fi
if [ -n "$signal" ] && ((status <= 128)); then
  echo "the run ended on its own (exit status $status) before SIG$signal reached it"
  exit 1
fi
[ -n "$signal" ] || exit $status
