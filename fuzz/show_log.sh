#!/usr/bin/env bash
# Prints a fuzz run's log without the engine's own lines ("Engine: ..."), as text: bytes a
# script logged must not make grep take the log for binary and hide a crash report after them.
#   fuzz/show_log.sh LOG
set -euo pipefail
grep -av '^Engine: ' "$1" || true
