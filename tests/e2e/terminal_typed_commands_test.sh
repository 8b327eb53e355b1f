#!/usr/bin/env bash
# The same road by typed command words, as on a terminal that keeps F1 and
# F10 for itself: "名称", "次面" and "直工" typed, a category changed by
# "運搬" and back, a key that types no command, and the calculation by F1.
# The result screen is the one the function keys give.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

name='送水管更新工事　第２工区'

start_shell
start_keihi

answer "名称"
wait_prompt "$NAME_PROMPT"
answer "$name"
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(settings_screen "$name" 1 1 2 2)"

# The transport category: the highlight moves to option 3 and its value shows 3.
answer "運搬"
wait_prompt "$TRANSPORT_PROMPT"
answer 3
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(settings_screen "$name" 1 3 2 2)"
answer "運搬"
wait_prompt "$TRANSPORT_PROMPT"
answer 1
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(settings_screen "$name" 1 1 2 2)"

# F6 types "－－" and submits it; that is no command: the same screen again.
# (Were it not submitted, the next command would not be one either.)
press F6
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(settings_screen "$name" 1 1 2 2)"

answer "次面"
wait_prompt "$MENU_PROMPT"
expect_marked_rows 1 "$(menu_screen "$name" 0)"
expect_row 25 "$MENU_LABELS"

# No direct construction cost yet: the calculation is refused with a
# blinking notice, and Enter returns to the menu.
answer "計算"
wait_prompt "$DIRECT_COST_AGAIN"
expect_marked_rows 23 "$(printf '%s\n' "{6}${MENU_PROMPT}計算" "{20}$DIRECT_COST_AGAIN")"
expect_row 25 ""
press Enter
wait_prompt "$MENU_PROMPT"
expect_marked_rows 1 "$(menu_screen "$name" 0)"
expect_row 25 "$MENU_LABELS"

answer "直工"
wait_prompt "$DIRECT_COST_PROMPT"
answer 12000000
wait_prompt "$MENU_PROMPT"
expect_marked_rows 1 "$(menu_screen "$name" 12000000)"

press F1
wait_prompt "$PRINT_QUESTION"
expect_marked_rows 1 "$(road_result_screen "$name")"

answer N
wait_prompt "$QUIT_QUESTION"
answer Y
expect_ended_after "$QUIT_GOODBYE"
[[ -z "$(report_files)" ]] || fail "files without printing: $(report_files)"

echo "typed commands: all checks passed"
