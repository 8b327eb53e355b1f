#!/usr/bin/env bash
# Every way out of the program flow: "N" at the print question asks whether
# to quit, where "Y" says goodbye, "N" starts afresh and any other answer ends
# in silence; "Q" at the print question ends with its notice; "0" ends at once
# on the settings screen and on the input menu. Each end leaves the last
# screen, exit status 0 and the terminal's modes as they were, and no file.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

name='管路工事'

start_shell

# --- The quit question: "Y" ------------------------------------------------
start_keihi
road_to_result "$name"
answer N
wait_prompt "$quit_question"
expect_row 23 "${print_question}N"
answer Y
expect_ended_after "$quit_goodbye"
r=$(row_of "rc=0")
expect_row $((r - 2)) "${quit_question}Y"
expect_row $((r - 3)) "${print_question}N"

# --- The quit question: "N" starts afresh; then "0" on the settings screen ---
start_keihi
road_to_result "$name"
answer N
wait_prompt "$quit_question"
answer N
wait_prompt "$settings_prompt"
expect_marked_rows 1 "$(default_settings_screen)"
expect_row 25 "$settings_labels"
answer N
wait_prompt "$menu_prompt"
expect_marked_rows 1 "$(menu_screen "" 0)"
answer B
wait_prompt "$settings_prompt"
answer 0
expect_ended_after "$settings_labels"
# Nothing was written on the way out: the answer is the last text.
r=$(row_of "rc=0")
expect_row $((r - 3)) "${settings_prompt}0"
expect_row $((r - 2)) ""

# --- The quit question: any other answer ends without a word -----------------
start_keihi
road_to_result "$name"
answer N
wait_prompt "$quit_question"
answer x
expect_ended_after "${quit_question}x"

# --- "Q" at the print question ----------------------------------------------
start_keihi
road_to_result "$name"
answer Q
expect_ended_after "    終了します。ご苦労様でした。"
expect_row 1 ""

# --- "0" on the input menu --------------------------------------------------
start_keihi
answer N
wait_prompt "$menu_prompt"
answer 0
expect_ended_after "$menu_labels"
r=$(row_of "rc=0")
expect_row $((r - 3)) "${menu_prompt}0"

[[ -z "$(report_files)" ]] || fail "files without printing: $(report_files)"
echo "quit: all checks passed"
