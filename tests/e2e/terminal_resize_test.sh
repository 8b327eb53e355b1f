#!/usr/bin/env bash
# Windows that change size: a larger window keeps the console at the top
# left; one smaller than 80x25 shows the notice asking for more room and
# takes no typing; back at 80x25 the same screen is drawn again and the
# session goes on. A program started in a small window shows the notice
# first and the console once the window is large enough.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

name='工事'
notice() { printf 'ウィンドウを 80x25 以上に広げてください (今 %s)' "$1"; }
same_screen() { [[ "$(marked_screen)" == "$1" ]]; }

start_shell

# --- During a session ------------------------------------------------------
start_keihi
answer 1
wait_prompt "$NAME_PROMPT"
type_text "$name"
wait_until "the name typed" row_is 24 "${NAME_PROMPT}$name"
before=$(marked_screen)

tm resize-window -t "$pane" -x 100 -y 30
wait_until "the console kept at the top-left" row_is 25 "$SETTINGS_LABELS"
expect_row 24 "${NAME_PROMPT}$name"
[[ "$(screen | sed -n '26,30p' | tr -d '\n')" == "" ]] || fail "rows below the console are not empty"
tm resize-window -t "$pane" -x 80 -y 25
wait_until "the same screen at 80x25" same_screen "$before"

tm resize-window -t "$pane" -x 60 -y 20
wait_until "the notice" row_is 1 "$(notice 60x20)"
# Nothing is typed into a console that cannot be seen.
type_unseen "$(keihi_pid)" "zz"
tm resize-window -t "$pane" -x 80 -y 25
wait_until "the same screen after the notice" same_screen "$before"
[[ "$(cursor)" == "24,23" ]] || fail "cursor after the name: $(cursor)"

# The session goes on: the name as typed before the notice.
press Enter
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(settings_screen "$name" 1 1 2 2)"
road_from_settings F1
result=$(marked_screen)
[[ "$result" == "$(canonical_marks <<<"$(road_result_screen "$name")")"* ]] ||
  fail "not the result screen of the road"

# The result screen survives a window too small for it.
tm resize-window -t "$pane" -x 79 -y 25
wait_until "the notice" row_is 1 "$(notice 79x25)"
tm resize-window -t "$pane" -x 80 -y 25
wait_until "the result screen again" same_screen "$result"
tm resize-window -t "$pane" -x 80 -y 24
wait_until "the notice" row_is 1 "$(notice 80x24)"
tm resize-window -t "$pane" -x 80 -y 25
wait_until "the result screen again" same_screen "$result"
answer N
wait_prompt "$QUIT_QUESTION"
answer Y
expect_ended_after "$QUIT_GOODBYE"

# --- Started in a small window ---------------------------------------------
tm resize-window -t "$pane" -x 70 -y 20
launch_keihi
wait_until "the notice at start" row_is 1 "$(notice 70x20)"
tm resize-window -t "$pane" -x 80 -y 25
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(default_settings_screen)"
expect_row 25 "$SETTINGS_LABELS"
answer 0
expect_ended_after "$SETTINGS_LABELS"

echo "resize: all checks passed"
