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
wait_prompt "$QUIT_QUESTION"
expect_row 23 "${PRINT_QUESTION}N"
answer Y
expect_ended_after "$QUIT_GOODBYE"
r=$(row_of "rc=0")
expect_row $((r - 2)) "${QUIT_QUESTION}Y"
expect_row $((r - 3)) "${PRINT_QUESTION}N"

# --- The quit question: "N" starts afresh; then "0" on the settings screen ---
start_keihi
road_to_result "$name"
answer N
wait_prompt "$QUIT_QUESTION"
answer N
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(default_settings_screen)"
expect_row 25 "$SETTINGS_LABELS"
answer N
wait_prompt "$MENU_PROMPT"
expect_marked_rows 1 "$(menu_screen "" 0)"
answer B
wait_prompt "$SETTINGS_PROMPT"
answer 0
expect_ended_after "$SETTINGS_LABELS"
# Nothing was written on the way out: the answer is the last text.
r=$(row_of "rc=0")
expect_row $((r - 3)) "${SETTINGS_PROMPT}0"
expect_row $((r - 2)) ""

# --- The quit question: any other answer ends without a word -----------------
start_keihi
road_to_result "$name"
answer N
wait_prompt "$QUIT_QUESTION"
answer x
expect_ended_after "${QUIT_QUESTION}x"

# --- "Q" at the print question ----------------------------------------------
start_keihi
road_to_result "$name"
answer Q
expect_ended_after "    終了します。ご苦労様でした。"
expect_row 1 ""

# --- "0" on the input menu --------------------------------------------------
start_keihi
answer N
wait_prompt "$MENU_PROMPT"
answer 0
expect_ended_after "$MENU_LABELS"
r=$(row_of "rc=0")
expect_row $((r - 3)) "${MENU_PROMPT}0"

[[ -z "$(report_files)" ]] || fail "files without printing: $(report_files)"
echo "quit: all checks passed"
