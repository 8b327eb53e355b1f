#!/usr/bin/env bash
# A signal that comes while the report is being printed, Ctrl-Z with fg,
# and the window closed under the program: whatever happens, the report
# file is whole or not begun, with its PDF, and the terminal comes back as
# it was.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

name='配水管布設工事'

print_plain_road "$name"

same_screen() { [[ "$(marked_screen)" == "$1" ]]; }

start_shell

# A signal that comes as the report is being printed: it waits for the
# report, which is on disk whole with its PDF, or not begun at all.
for attempt in 1 2 3; do
  rm -rf "${rundir:?}"/*
  start_keihi
  road_to_result "$name"
  answer Y
  wait_prompt "$PAPER_PROMPT"
  answer 1
  wait_prompt "$MARGIN_PROMPT"
  answer 1
  kill -s TERM "$(keihi_pid)"
  wait_for "rc=143"
  expect_modes_restored
  [[ -z "$(report_files)" ]] && continue
  expect_road_printed "attempt $attempt" "$name"
done

# Ctrl-Z suspends the program and fg resumes it where it was, twice: the
# shell has the terminal with its own modes and flags while the program is
# stopped, and the second Ctrl-Z is taken as the first was.
rm -rf "${rundir:?}"/*
start_keihi
answer N
wait_prompt "$MENU_PROMPT"
type_text "2"
wait_for "${MENU_PROMPT}2"
menu=$(marked_screen)
for round in 1 2; do
  suspend_to_shell "$(keihi_pid)"
  rm -f "$work/stty.stopped"
  press "stty -g >$work/stty.stopped" Enter
  wait_until "the shell's modes, round $round" test -s "$work/stty.stopped"
  [[ "$(cat "$work/stty.stopped")" == "$(cat "$work/stty.before")" ]] ||
    fail "round $round: modes while stopped: $(cat "$work/stty.stopped"), the shell's: $(cat "$work/stty.before")"
  [[ "$(terminal_flags)" == "$(cat "$work/flags.before")" ]] ||
    fail "round $round: flags while stopped: $(terminal_flags), the shell's: $(cat "$work/flags.before")"
  press "fg" Enter
  wait_until "the menu drawn again on resume, round $round" same_screen "$menu"
done
press Enter
wait_prompt "$DIRECT_COST_PROMPT"
answer 12000000
wait_prompt "$MENU_PROMPT"
expect_marked_rows 1 "$(menu_screen "" 12000000)"

# The window closed under the program at the final question (the terminal
# hangs up): the program ends and the report stays whole.
press F1
wait_prompt "$PRINT_QUESTION"
print_b4
pid=$(keihi_pid)
tm kill-pane -t "$pane"
gone() { ! ps -o stat= -p "$pid" | grep -qv Z; }
wait_until "the program's end after the hang-up" gone
expect_report_and_pdf "after the hang-up" "$rundir"
expect_reports "after the hang-up" "$rundir/$PRN" 1 "$B4_REPORT_LINES"
expect_pdf "after the hang-up" "$rundir/${PRN%.prn}-1.pdf" portrait

echo "signals while printing, suspend and hang-up: all checks passed"
