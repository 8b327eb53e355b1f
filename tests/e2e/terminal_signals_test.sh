#!/usr/bin/env bash
# Signals while a question waits: SIGTERM, SIGHUP and SIGINT sent to the
# program, and Ctrl-C typed, after one report was printed. The terminal
# comes back as it was, the last screen stays, the program dies of the
# signal, and the report file holds exactly that one complete report (the
# plain console's report of the same answers) with its PDF and no other
# file. A signal before anything was printed leaves no file at all.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

name='配水管布設工事'

print_plain_road "$name"

# Ends the waiting program by the signal, typed (Ctrl-C) or sent to its pid,
# and checks how it ended below the last screen, whose last row is given.
end_by() {
  local how=$1 last=$2 signal=$1
  case $how in
    C-c) press C-c; signal=INT ;;
    *) kill -s "$how" "$(keihi_pid)" ;;
  esac
  local status=$((128 + $(kill -l "$signal")))
  wait_for "rc=$status"
  local r
  r=$(row_of "$last")
  [[ -n "$r" ]] || fail "$how: the last screen is gone"
  # The shell's report of the signal, if it makes one, or the status comes next.
  local next
  next=$(row $((r + 1)))
  [[ "$next" == "rc=$status" || "$next" == *Terminated* || "$next" == *Hangup* ]] ||
    fail "$how: the row below the program holds [$next]"
  expect_modes_restored
}

start_shell

for how in TERM HUP INT C-c; do
  rm -rf "${rundir:?}"/* "$rundir"/.[!.]* 2>/dev/null || true
  start_keihi
  road_to_result "$name"
  print_b4
  # Half an answer typed at the final question.
  type_text "N"
  # Read by the program before the signal, or the shell would get it after.
  wait_for "${FINAL_QUESTION}N"
  end_by "$how" "${FINAL_QUESTION}N"

  expect_road_printed "$how" "$name"
done

# Before anything was printed: no file is left behind.
rm -rf "${rundir:?}"/*
start_keihi
road_to_result "$name"
end_by TERM "${PRINT_QUESTION% }"
[[ -z "$(report_files)" ]] || fail "files without printing: $(report_files)"

echo "signals: all checks passed"
