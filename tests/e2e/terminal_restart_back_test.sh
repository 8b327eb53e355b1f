#!/usr/bin/env bash
# Going back keeps everything, restarting clears everything: "B" from the
# print question and from the final question returns to the input menu with
# every value kept and the same result on recalculation; "B" on the menu
# returns to the settings screen with the name kept; "C" there, and "N" at
# the final question, show the defaults of a fresh start again.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

name='下水道管渠築造工事'

start_shell
start_keihi
road_to_result "$name" F1
expect_marked_rows 1 "$(road_result_screen "$name")"

# --- "B" at the print question ---------------------------------------------
answer B
wait_prompt "$MENU_PROMPT"
expect_marked_rows 1 "$(menu_screen "$name" 12000000)"
expect_row 25 "$MENU_LABELS"
answer "計算"
wait_prompt "$PRINT_QUESTION"
expect_marked_rows 1 "$(road_result_screen "$name")"

# --- "B" at the final question ----------------------------------------------
print_b4
answer B
wait_prompt "$MENU_PROMPT"
expect_marked_rows 1 "$(menu_screen "$name" 12000000)"
answer 11
wait_prompt "$PRINT_QUESTION"
expect_marked_rows 1 "$(road_result_screen "$name")"

# A second report goes to the same file, after the first.
print_b4
prn=$(cd "$rundir" && ls keihi-*.prn)
[[ "$(report_files)" == "$(printf '%s\n' "$prn" "${prn%.prn}-1.pdf" "${prn%.prn}-2.pdf" | sort)" ]] ||
  fail "expected one .prn and two PDFs: $(report_files)"
half=$(($(stat -c %s "$rundir/$prn") / 2))
cmp -s <(head -c "$half" "$rundir/$prn") <(tail -c "$half" "$rundir/$prn") ||
  fail "the second report is not the first one again"

# --- "N" at the final question: a fresh start --------------------------------
answer N
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(default_settings_screen)"
answer N
wait_prompt "$MENU_PROMPT"
expect_marked_rows 1 "$(menu_screen "" 0)"

# --- "B" on the menu keeps the name; "C" on the settings screen clears it ---
answer B
wait_prompt "$SETTINGS_PROMPT"
answer 1
wait_prompt "$NAME_PROMPT"
answer "$name"
wait_prompt "$SETTINGS_PROMPT"
answer 4
wait_prompt "$SAFETY_PROMPT"
answer 1
wait_prompt "$SETTINGS_PROMPT"
answer n
wait_prompt "$MENU_PROMPT"
answer 2
wait_prompt "$DIRECT_COST_PROMPT"
answer 5000000
wait_prompt "$MENU_PROMPT"
answer B
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(settings_screen "$name" 1 1 1 2)"
answer C
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(default_settings_screen)"
answer N
wait_prompt "$MENU_PROMPT"
expect_marked_rows 1 "$(menu_screen "" 0)"

answer 0
expect_ended_after "$MENU_LABELS"

echo "restart and back: all checks passed"
