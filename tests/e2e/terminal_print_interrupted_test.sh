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

mkdir "$work/plain"
(cd "$work/plain" && printf '%s\n' 1 "$name" N 2 12000000 '計算' Y 1 1 Y | "$keihi" >plain.out)
reference=$(ls "$work/plain"/keihi-*.prn)

same_screen() { [[ "$(marked_screen)" == "$1" ]]; }

start_shell

# A signal that comes as the report is being printed: it waits for the
# report, which is on disk whole with its PDF, or not begun at all.
for attempt in 1 2 3; do
  rm -rf "${rundir:?}"/*
  start_keihi
  road_to_result "$name"
  answer Y
  wait_prompt "$paper_prompt"
  answer 1
  wait_prompt "$margin_prompt"
  answer 1
  kill -s TERM "$(keihi_pid)"
  wait_for "rc=143"
  expect_modes_restored
  files=$(report_files)
  [[ -z "$files" ]] && continue
  prn=$(grep -E '^keihi-[0-9]{8}-[0-9]{6}\.prn$' <<<"$files") || fail "attempt $attempt: no .prn file: $files"
  [[ "$files" == "$(printf '%s\n' "$prn" "${prn%.prn}-1.pdf" | sort)" ]] ||
    fail "attempt $attempt: other files than the report and its PDF: $files"
  cmp -s "$rundir/$prn" "$reference" || fail "attempt $attempt: the report is not whole"
  tail -c 32 "$rundir/${prn%.prn}-1.pdf" | grep -q '%%EOF' || fail "attempt $attempt: the PDF is not whole"
done

# Ctrl-Z suspends the program and fg resumes it where it was.
rm -rf "${rundir:?}"/*
start_keihi
answer N
wait_prompt "$menu_prompt"
type_text "2"
wait_for "${menu_prompt}2"
menu=$(marked_screen)
suspend_to_shell "$(keihi_pid)"
press "fg" Enter
wait_until "the menu drawn again on resume" same_screen "$menu"
press Enter
wait_prompt "$direct_cost_prompt"
answer 12000000
wait_prompt "$menu_prompt"
expect_marked_rows 1 "$(menu_screen "" 12000000)"

# The window closed under the program at the final question (the terminal
# hangs up): the program ends and the report stays whole.
press F1
wait_prompt "$print_question"
print_b4
pid=$(keihi_pid)
tm kill-pane -t "$pane"
gone() { ! ps -o stat= -p "$pid" | grep -qv Z; }
wait_until "the program's end after the hang-up" gone
prn=$(cd "$rundir" && ls keihi-*.prn)
[[ "$(report_files)" == "$(printf '%s\n' "$prn" "${prn%.prn}-1.pdf" | sort)" ]] ||
  fail "after the hang-up: $(report_files)"
expect_one_b4_report "$rundir/$prn"

echo "signals while printing, suspend and hang-up: all checks passed"
