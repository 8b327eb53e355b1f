#!/usr/bin/env bash
# The program sets its signals' actions once, as it starts: over a session
# of many updates of the screen (the name typed, the settings drawn again,
# the input menu, an amount, the result screen, the quit question) no
# signal's action changes until the console closes. ncurses, left with
# Ctrl-Z, set its action aside and back around every update. Traced by
# strace, between the first wait for a key and the last.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

command -v strace >/dev/null || { echo "SKIP: strace is not installed"; exit 77; }
# Where tracing is forbidden (a container without ptrace) nothing can be seen.
strace -o /dev/null true 2>/dev/null || { echo "SKIP: strace cannot trace here"; exit 77; }

trace=$work/trace
write_run_script "$rundir" "strace -f -o $trace -e trace=rt_sigaction,poll,write"

start_shell
start_keihi
road_to_result '管路工事'
answer N
wait_prompt "$QUIT_QUESTION"
answer Y
expect_ended_after "$QUIT_GOODBYE"
wait_until "the end of the trace" grep -q '+++ exited with 0 +++' "$trace"

# A wait for a key: a poll without a time limit (its end may come on a line
# of its own when strace follows more than one thread).
waits=$(grep -nE 'poll\(\[.*\], [0-9]+, -1' "$trace" | cut -d: -f1)
first=$(head -1 <<<"$waits") last=$(tail -1 <<<"$waits")
[[ -n "$first" && "$first" != "$last" ]] || fail "no two waits for a key in the trace"
between() { sed -n "$((first + 1)),$((last - 1))p" "$trace"; }
# At least one update for each screen or prompt the road waited for.
updates=$(between | grep -c 'write(1,' || true)
((updates >= 8)) || fail "only $updates writes to the terminal between the first wait and the last"
actions=$(between | grep 'rt_sigaction(' || true)
[[ -z "$actions" ]] || fail "signal actions changed during the session ($updates writes):
$(head -5 <<<"$actions")"

echo "signal actions: all checks passed ($updates writes to the terminal, none changed)"
