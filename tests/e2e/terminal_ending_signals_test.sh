#!/usr/bin/env bash
# Every signal that would end the program, sent while it waits at a prompt,
# run under dash (which, unlike bash, does not reset the terminal after a
# program): the terminal's modes and keypad come back as they were found,
# the last screen stays with the shell below its label row, and the program
# dies of that very signal. The signals of a fault (SEGV, BUS, FPE, ILL,
# ABRT) too, with the sanitizers' own handlers off so that the program's
# are what meets them. A core is never written (ulimit -c 0).
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"
command -v dash >/dev/null || { echo "dash is needed for this test" >&2; exit 1; }

# The run script of keihi_tmux_lib.sh, run by dash.
no_sanitizer_handlers=detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0
start_under_dash() { start_keihi "ulimit -c 0; ASAN_OPTIONS=$no_sanitizer_handlers dash $work/run.sh"; }

start_shell

# INT, TERM and HUP have tests of their own (terminal_signals_test.sh).
for signal in QUIT PIPE USR1 USR2 ALRM VTALRM PROF XCPU IO SYS TRAP STKFLT PWR RTMIN RTMAX \
  SEGV BUS FPE ILL ABRT; do
  start_under_dash
  answer 1
  wait_prompt "$NAME_PROMPT"
  type_text "工事"
  # Read by the program before the signal, or the shell would get it after.
  wait_until "the name typed" row_is 24 "${NAME_PROMPT}工事"
  kill -s "$signal" "$(keihi_pid)"
  status=$((128 + $(kill -l "$signal")))
  wait_for "rc=$status"
  # The last screen, then the shell below its label row (dash may first
  # name the signal there).
  r=$(row_of "${NAME_PROMPT}工事")
  [[ -n "$r" ]] || fail "SIG$signal: the last screen is gone"
  expect_row $((r + 1)) "$SETTINGS_LABELS"
  (($(row_of "rc=$status") > r + 1)) || fail "SIG$signal: the shell's row is not below the labels"
  expect_modes_restored
  [[ -z "$(report_files)" ]] || fail "SIG$signal: files left: $(report_files)"
done

echo "ending signals: all checks passed"
