#!/usr/bin/env bash
# A terminal that does not know its size (it reports 0x0, as serial
# consoles and some container terminals do): the console is drawn for
# LINES x COLUMNS when they are set and for 80x25 when not, and the program
# can be used. The end of input (Ctrl-D) ends it also while the notice
# asking for a larger window is up, in a window that is really too small.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

notice() { printf 'ウィンドウを 80x25 以上に広げてください (今 %s)' "$1"; }

# Starts the program with the given environment on a terminal that
# reports no size.
start_sizeless() {
  launch_keihi "stty rows 0 cols 0; env -u LINES -u COLUMNS $* bash $work/run.sh; stty rows 25 cols 80"
}

start_shell

# No LINES or COLUMNS: 80x25, and a whole session works.
start_sizeless
wait_until "the settings screen" at_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(default_settings_screen)"
expect_row 25 "$SETTINGS_LABELS"
answer 1
wait_prompt "$NAME_PROMPT"
answer "工事"
wait_prompt "$SETTINGS_PROMPT"
expect_row 6 "  １．工事名称　　工事"
press C-d
expect_ended_after "$SETTINGS_LABELS"

# LINES and COLUMNS large enough.
start_sizeless LINES=30 COLUMNS=100
wait_until "the settings screen" at_prompt "$SETTINGS_PROMPT"
expect_row 25 "$SETTINGS_LABELS"
answer 0
expect_ended_after "$SETTINGS_LABELS"

# LINES and COLUMNS too small: the notice, and Ctrl-D still ends.
start_sizeless LINES=20 COLUMNS=70
wait_until "the notice" row_is 1 "$(notice 70x20)"
press C-d
wait_for "rc=0"
expect_modes_restored

# A window really too small, after some typing.
start_keihi
answer 1
wait_prompt "$NAME_PROMPT"
type_text "工事"
wait_until "the name typed" row_is 24 "${NAME_PROMPT}工事"
tm resize-window -t "$pane" -x 60 -y 20
wait_until "the notice" row_is 1 "$(notice 60x20)"
press C-d
wait_for "rc=0"
expect_modes_restored

echo "unknown size: all checks passed"
