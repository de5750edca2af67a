#!/usr/bin/env bash
# scripts/deps.sh against stand-ins of the commands it runs: `id` gives the uid of the case,
# `dpkg-query` reports the packages of the case as missing, and `apt-get` and `sudo` (present
# only where the case says) record their calls instead of installing. PATH holds only the
# stand-ins, so the machine's own tools (and its being root) play no part.
#
#   deps_test.sh PATH/TO/deps.sh
set -uo pipefail
deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL [$case]: $*"
  echo "--- stdout:"; cat "$work/out"
  echo "--- stderr:"; cat "$work/err"
  echo "--- calls:"; cat "$work/calls"
  failures=$((failures + 1))
}

# stub NAME BODY: a command of that name in the stand-ins' folder.
stub() {
  printf '#!/bin/bash\n%s\n' "$2" >"$work/bin/$1"
  chmod +x "$work/bin/$1"
}

# run UID SUDO MISSING...: runs deps.sh as that uid, with sudo present when SUDO is "sudo".
run() {
  local uid=$1 with_sudo=$2
  shift 2
  rm -rf "$work/bin" && mkdir "$work/bin"
  : >"$work/calls"
  ln -s "$(command -v grep)" "$work/bin/grep"
  stub id '[ "$1" = -u ] && echo '"$uid"
  stub dpkg-query 'for p in '"$*"'; do [ "${@: -1}" = "$p" ] && exit 1; done; echo "install ok installed"'
  stub apt-get 'echo "apt-get $*" >>'"$work/calls"
  [ "$with_sudo" = sudo ] && stub sudo 'echo "sudo" >>'"$work/calls"'; exec "$@"'
  PATH="$work/bin" /bin/bash "$deps" >"$work/out" 2>"$work/err"
  status=$?
}

contains() { grep -qxF -- "$2" "$work/$1"; }

case="not root, no sudo, packages missing"
run 1000 none clang xvfb
[ "$status" -ne 0 ] || fail "exit status $status, expected a failure"
contains err "Missing Debian packages: clang xvfb" || fail "the missing packages are not named"
contains err "  apt-get update && apt-get install -y --no-install-recommends clang xvfb" ||
  fail "no command to run as root"
[ ! -s "$work/calls" ] || fail "tried to install"
! grep -q "not found" "$work/err" || fail "a command was not found"

case="not root, with sudo"
run 1000 sudo xvfb
[ "$status" -eq 0 ] || fail "exit status $status"
contains out "Installing: xvfb" || fail "no Installing line"
contains calls "apt-get install -y -qq --no-install-recommends xvfb" || fail "apt-get install not run"
[ "$(grep -c '^sudo$' "$work/calls")" -eq 2 ] || fail "apt-get not run through sudo twice"

case="root, packages missing"
run 0 none xvfb
[ "$status" -eq 0 ] || fail "exit status $status"
contains calls "apt-get update -qq" || fail "apt-get update not run"
contains calls "apt-get install -y -qq --no-install-recommends xvfb" || fail "apt-get install not run"
[ ! -s "$work/err" ] || fail "wrote to standard error"

case="not root, no sudo, nothing missing"
run 1000 none
[ "$status" -eq 0 ] || fail "exit status $status"
[ ! -s "$work/out" ] && [ ! -s "$work/err" ] && [ ! -s "$work/calls" ] || fail "did more than nothing"

[ "$failures" -eq 0 ] && echo "deps.sh: all cases pass"
exit $((failures > 0))
