#!/usr/bin/env bash
# What the shell finds after the program: run straight from the prompt, the
# last screen stays in view, the shell's prompt comes on the row below the
# program's last row with no colour left on, the status is 0 and the
# terminal's modes are those from before. Also the end of input (Ctrl-D on
# an empty line) ends the program like a quit command.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

start_shell
flags=$(terminal_flags)
# The program straight from the prompt, as an estimator starts it.
press "cd $rundir; clear; stty -g >$work/before; \"\$KEIHI\"; echo \"rc=\$?\"; stty -g >$work/after" Enter
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(default_settings_screen)"

answer 0
wait_for "rc=0"
r=$(row_of "rc=0")
expect_row $((r - 1)) "$SETTINGS_LABELS"
expect_row $((r - 2)) ""
expect_row $((r - 3)) "${SETTINGS_PROMPT}0"
# The rest of the settings screen above it, as it was drawn, moved up by as
# many rows as the screen scrolled.
shift=$((24 - (r - 3)))
expect_rows 1 "$(default_settings_screen | sed 's/{[-0-9r]*}//g' | sed -n "$((1 + shift)),23p")"
wait_until "the shell's prompt" row_is $((r + 1)) '$'
wait_until "the modes after the run" test -s "$work/after"
cmp -s "$work/before" "$work/after" || fail "modes changed: $(cat "$work/before") -> $(cat "$work/after")"
[[ "$(terminal_flags)" == "$flags" ]] || fail "the terminal's flags changed: $flags -> $(terminal_flags)"
# Only resets to the default colours may come before the shell's text.
shell_row=$(screen_colours | sed -n "${r}p" | sed -E $'s/\e\\[(0|39|49)?m//g')
[[ "$shell_row" == "rc=0" ]] || fail "the shell's row carries colours: $(cat -v <<<"$shell_row")"

# Without the echo, the prompt itself stands right below the label row.
press "clear; \"\$KEIHI\"" Enter
wait_prompt "$SETTINGS_PROMPT"
answer q
wait_until "the shell's prompt below the labels" row_is 25 '$'
expect_row 24 "$SETTINGS_LABELS"
press 'echo "rc=$?"' Enter
wait_for "rc=0"

# The end of input on the input menu.
start_keihi
answer N
wait_prompt "$MENU_PROMPT"
press C-d
expect_ended_after "$MENU_LABELS"

echo "end: all checks passed"
