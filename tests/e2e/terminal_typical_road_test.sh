#!/usr/bin/env bash
# The typical road of an estimator at an 80x25 terminal, by function keys:
# the settings screen with its highlights, F1 and a Japanese project name,
# F10 to the input menu, F2 and 12,000,000, the calculation by the typed
# command, the whole result screen, a B4 report with a margin of 1 in a
# .prn file and a PDF beside it, and the goodbye after printing. The
# result screen and the report are also those of the plain console for
# the same answers.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

name='配水管布設工事（その１）'

# The same answers in plain mode, in a directory of their own.
mkdir "$work/plain"
(cd "$work/plain" && printf '%s\n' 1 "$name" N 2 12000000 '計算' Y 1 1 Y | "$keihi" >plain.out)
plain_prn=$(ls "$work/plain"/keihi-*.prn)

start_shell
start_keihi

# --- The settings screen at start --------------------------------------------
expect_marked_rows 1 "$(default_settings_screen)"
expect_row 25 "$settings_labels"
[[ "$(tm capture-pane -p -e -t "$pane" | sed -n 25p)" == *$'\e[7m'* ]] ||
  fail "the key labels are not in reverse video"
[[ "$(cursor)" == "76,23" ]] || fail "cursor after the settings prompt: $(cursor)"

# --- F1: the project name ----------------------------------------------------
press F1
wait_prompt "$name_prompt"
# The key typed its command and submitted it.
expect_marked_rows 23 "$(printf '%s\n' "{10}${settings_prompt}名称" "{7}$name_prompt")"
answer "$name"
wait_prompt "$settings_prompt"
expect_marked_rows 1 "$(settings_screen "$name" 1 1 2 2)"

# --- F10: the input menu -----------------------------------------------------
press F10
wait_prompt "$menu_prompt"
expect_marked_rows 1 "$(menu_screen "$name" 0)"
expect_row 25 "$menu_labels"

# --- F2 and the direct construction cost -------------------------------------
press F2
wait_prompt "$direct_cost_prompt"
expect_marked_rows 23 "$(printf '%s\n' "{6}${menu_prompt}直工" "{7}$direct_cost_prompt")"
answer 12000000
expect_marked_rows 1 "$(menu_screen "$name" 12000000)"

# --- The calculation by the typed command word --------------------------------
answer "計算"
wait_prompt "$print_question"
expect_marked_rows 1 "$(road_result_screen "$name")"
expect_row 25 ""
# What the plain console writes for the same answers.
expect_rows 2 "$(plain_result_rows "$work/plain/plain.out")"

# --- Printing: Y, B4 portrait, margin 1 ---------------------------------------
answer Y
wait_prompt "$paper_prompt"
expect_marked_rows 22 "$(printf '%s\n' "{6}${print_question}Y" "{6}    印刷します。" "{6}$paper_prompt")"
answer 1
wait_prompt "$margin_prompt"
expect_marked_rows 24 "{6}$margin_prompt"
answer 1
wait_prompt "$final_question"

files=$(report_files)
[[ $(wc -l <<<"$files") == 2 ]] || fail "expected a .prn and a PDF, found: $files"
prn=$(grep -E '^keihi-[0-9]{8}-[0-9]{6}\.prn$' <<<"$files") || fail "no .prn file: $files"
pdf=${prn%.prn}-1.pdf
grep -qxF "$pdf" <<<"$files" || fail "no PDF beside $prn: $files"

expect_marked_rows 1 "$(printf '%s\n' "" "" "" "" \
  "{20}$printing_notice" \
  "{3}    印刷先: $prn、$pdf" \
  "{3}$final_question")"

expect_one_b4_report "$rundir/$prn"
cmp -s "$rundir/$prn" "$plain_prn" || fail "the report differs from the plain console's"
expect_report_pdf "$rundir/$pdf" portrait "$name"

# --- The goodbye after printing, and the end ----------------------------------
answer Y
wait_for "rc=0"
expect_row 8 "$print_goodbye"
expect_ended_after "$print_goodbye"
# The last screen is still there above it.
expect_row 5 "$printing_notice"
expect_row 7 "${final_question}Y"
[[ "$(report_files)" == "$files" ]] || fail "the files changed at the end: $(report_files)"

echo "typical road: all checks passed"
