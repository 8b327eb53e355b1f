#!/usr/bin/env bash
# The terminal figures of a built keihi on an 80x25 pseudo-terminal: start-up
# to the complete settings screen (median, p90), then the time from an
# answer's Enter to the last byte of the next screen and the bytes each
# screen took (medians). Figures only; nothing fails on a time.
# Usage: bench/run_terminal_bench.sh [BUILD_DIR] [STARTUP_RUNS] [SESSIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/built_lib.sh
source bench/built_lib.sh
# Report files go to memory, so that the figures are not the disk's.
source bench/tmpfs_tmpdir.sh
build=${1:-build}
startup_runs=${2:-50}
sessions=${3:-15}

driver=$build/bench/keihi_pty_driver
require_built "$driver" "$build/keihi"

# xterm-256color, the usual terminal; tmux-256color where only that is known.
term=xterm-256color
if ! infocmp "$term" >/dev/null 2>&1 && infocmp tmux-256color >/dev/null 2>&1; then
  term=tmux-256color
fi

"$driver" "$build/keihi" startup "$startup_runs" "$term"
"$driver" "$build/keihi" screens "$sessions" "$term"
