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
print_plain_road "$name"

start_shell
start_keihi

# --- The settings screen at start --------------------------------------------
expect_marked_rows 1 "$(default_settings_screen)"
expect_row 25 "$SETTINGS_LABELS"
[[ "$(tm capture-pane -p -e -t "$pane" | sed -n 25p)" == *$'\e[7m'* ]] ||
  fail "the key labels are not in reverse video"
[[ "$(cursor)" == "76,23" ]] || fail "cursor after the settings prompt: $(cursor)"

# --- F1: the project name ----------------------------------------------------
press F1
wait_prompt "$NAME_PROMPT"
# The key typed its command and submitted it.
expect_marked_rows 23 "$(printf '%s\n' "{10}${SETTINGS_PROMPT}名称" "{7}$NAME_PROMPT")"
answer "$name"
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(settings_screen "$name" 1 1 2 2)"

# --- F10: the input menu -----------------------------------------------------
press F10
wait_prompt "$MENU_PROMPT"
expect_marked_rows 1 "$(menu_screen "$name" 0)"
expect_row 25 "$MENU_LABELS"

# --- F2 and the direct construction cost -------------------------------------
press F2
wait_prompt "$DIRECT_COST_PROMPT"
expect_marked_rows 23 "$(printf '%s\n' "{6}${MENU_PROMPT}直工" "{7}$DIRECT_COST_PROMPT")"
answer 12000000
expect_marked_rows 1 "$(menu_screen "$name" 12000000)"

# --- The calculation by the typed command word --------------------------------
answer "計算"
wait_prompt "$PRINT_QUESTION"
expect_marked_rows 1 "$(road_result_screen "$name")"
expect_row 25 ""
# What the plain console writes for the same answers.
expect_rows 2 "$(plain_result_rows "$work/plain/plain.out")"

# --- Printing: Y, B4 portrait, margin 1 ---------------------------------------
answer Y
wait_prompt "$PAPER_PROMPT"
expect_marked_rows 22 "$(printf '%s\n' "{6}${PRINT_QUESTION}Y" "{6}    印刷します。" "{6}$PAPER_PROMPT")"
answer 1
wait_prompt "$MARGIN_PROMPT"
expect_marked_rows 24 "{6}$MARGIN_PROMPT"
answer 1
wait_prompt "$FINAL_QUESTION"

expect_road_printed "B4 report" "$name"
files=$(report_files)
expect_marked_rows 1 "$(printf '%s\n' "" "" "" "" \
  "{20}$NOTICE_ROW" \
  "{3}$(printed_line "$prn" "${prn%.prn}-1.pdf")" \
  "{3}$FINAL_QUESTION")"

# --- The goodbye after printing, and the end ----------------------------------
answer Y
wait_for "rc=0"
expect_row 8 "$FINAL_GOODBYE"
expect_ended_after "$FINAL_GOODBYE"
# The last screen is still there above it.
expect_row 5 "$NOTICE_ROW"
expect_row 7 "${FINAL_QUESTION}Y"
[[ "$(report_files)" == "$files" ]] || fail "the files changed at the end: $(report_files)"

echo "typical road: all checks passed"
