#!/usr/bin/env bash
# Signals while a question waits: SIGTERM, SIGHUP and SIGINT sent to the
# program, and Ctrl-C typed, after one report was printed. The terminal
# comes back as it was, the last screen stays, the program dies of the
# signal, and the report file holds exactly that one complete report (the
# plain console's report of the same answers) with its PDF and no other
# file. A signal before anything was printed leaves no file at all.
set -euo pipefail
here=$(dirname "$0")
source "$here/tmux_lib.sh"
source "$here/keihi_tmux_lib.sh"

name='配水管布設工事'

mkdir "$work/plain"
(cd "$work/plain" && printf '%s\n' 1 "$name" N 2 12000000 '計算' Y 1 1 Y | "$keihi" >plain.out)
reference=$(ls "$work/plain"/keihi-*.prn)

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

same_screen() { [[ "$(marked_screen)" == "$1" ]]; }

start_shell

for how in TERM HUP INT C-c; do
  rm -rf "${rundir:?}"/* "$rundir"/.[!.]* 2>/dev/null || true
  start_keihi
  road_to_result "$name"
  print_b4
  # Half an answer typed at the final question.
  type_text "N"
  # Read by the program before the signal, or the shell would get it after.
  wait_for "${final_question}N"
  end_by "$how" "${final_question}N"

  files=$(report_files)
  prn=$(grep -E '^keihi-[0-9]{8}-[0-9]{6}\.prn$' <<<"$files") || fail "$how: no .prn file: $files"
  [[ "$files" == "$(printf '%s\n' "$prn" "${prn%.prn}-1.pdf" | sort)" ]] ||
    fail "$how: other files than the report and its PDF: $files"
  expect_one_b4_report "$rundir/$prn"
  cmp -s "$rundir/$prn" "$reference" || fail "$how: the report is not the one printed"
  tail -c 32 "$rundir/${prn%.prn}-1.pdf" | grep -q '%%EOF' || fail "$how: the PDF is not complete"
done

# Before anything was printed: no file is left behind.
rm -rf "${rundir:?}"/*
start_keihi
road_to_result "$name"
end_by TERM "${print_question% }"
[[ -z "$(report_files)" ]] || fail "files without printing: $(report_files)"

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
press C-z
wait_for "Stopped"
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

echo "signals: all checks passed"
