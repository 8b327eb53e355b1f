#!/usr/bin/env bash
# Escape strings typed or pasted at a prompt that are no cursor or function
# key: OSC (ended by BEL or ST), DCS, control sequences (mouse reports among
# them), SS3, Alt and a key, also arriving in pieces. Each is dropped whole
# with a bell: the line holds only what was typed around them, on the
# screen and in the printed report. Mouse reporting is never switched on.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

# Bells of the program's window: it is not the current one, so tmux flags them.
clear_bell() {
  tm select-window -t k:0
  tm select-window -t k:1
}
bell_rang() { [[ "$(tm display -p -t k:0 '#{window_bell_flag}')" == 1 ]]; }
mouse_flags() { tm display -p -t "$pane" '#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}#{mouse_all_flag}#{mouse_sgr_flag}#{mouse_utf8_flag}'; }

start_shell
tm new-window -d -t k:1 "sleep 600"
tm select-window -t k:1

start_keihi
[[ "$(mouse_flags)" == 000000 ]] || fail "mouse reporting asked for: $(mouse_flags)"
answer 1
wait_prompt "$NAME_PROMPT"

name=""
# Types the escape string (after a character of the name, to see where each
# one ends) and waits for the character and the bell.
drop() {
  local piece=$1 escape=$2
  clear_bell
  type_text "$piece$escape"
  name+=$piece
  wait_until "the bell for [$(cat -v <<<"$escape")]" bell_rang
  wait_until "only [$name] typed" row_is 24 "${NAME_PROMPT}$name"
}
drop 配 $'\e]0;evil\a'
drop 水 $'\e]2;title\e\\'
drop 管 $'\eP1$r0m\e\\'
drop 布 $'\e[<0;10;5M'
drop 設 $'\e[M !!'
drop 工 $'\e[1;5A'
drop 事 $'\eOz'
drop A $'\ex'
drop B $'\e[38;5;196m'

# A paste that arrives in pieces: each piece read before the next is sent.
clear_bell
type_unseen "$(keihi_pid)" 'C'$'\e]0;ev'
type_unseen "$(keihi_pid)" 'il'
type_text $'\a''D'
name+=CD
wait_until "the bell for the OSC in pieces" bell_rang
wait_until "only [$name] typed" row_is 24 "${NAME_PROMPT}$name"
clear_bell
type_unseen "$(keihi_pid)" $'\e['
type_unseen "$(keihi_pid)" '<0;1'
type_text '0;5mE'
name+=E
wait_until "the bell for the mouse report in pieces" bell_rang
wait_until "only [$name] typed" row_is 24 "${NAME_PROMPT}$name"

press Enter
wait_prompt "$SETTINGS_PROMPT"
expect_row 6 "  １．工事名称　　$name"
[[ "$(mouse_flags)" == 000000 ]] || fail "mouse reporting asked for: $(mouse_flags)"

# The name reaches the report as typed, with nothing of the strings.
road_from_settings
print_b4
prn=$(ls "$rundir"/keihi-*.prn)
line=$(printf '%s\r' "工事名称　$name" | iconv -f UTF-8 -t CP932)
LC_ALL=C grep -qaF "$line" "$prn" || fail "the report does not name [$name]"
! grep -q $'\e' "$prn" || fail "an escape byte reached the report"
answer Y
expect_ended_after "$FINAL_GOODBYE"

echo "escape strings: all checks passed"
