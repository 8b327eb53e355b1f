#!/usr/bin/env bash
# Home and End as the common terminals send them, whatever the terminfo
# entry of TERM lists: under tmux or screen with TERM=xterm-256color, Home
# sends ESC [ 1 ~, which that entry lacks. Each form of Home and of End is
# sent as raw bytes while a line is edited, under entries that list other
# forms; each must move the point, with no bell and nothing typed.
set -euo pipefail
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"
demo=${KEIHI_CONSOLE_DEMO:?KEIHI_CONSOLE_DEMO must name the console demo program}

# Bells of the demo's window: it is not the current one, so tmux flags them.
clear_bell() {
  tm select-window -t k:0
  tm select-window -t k:1
}
fresh_prompt() { shows "入力?" && ! shows "rc="; }
bell_rang() { [[ "$(tm display -p -t k:0 '#{window_bell_flag}')" == 1 ]]; }

start_shell 80 25
tm new-window -d -t k:1 "sleep 600"
tm select-window -t k:1

# name ^ Home ^ End
FORMS=(
  "VT220 keypad^"$'\e[1~'"^"$'\e[4~'
  "rxvt^"$'\e[7~'"^"$'\e[8~'
  "xterm, normal cursor keys^"$'\e[H'"^"$'\e[F'
  "xterm, application cursor keys^"$'\eOH'"^"$'\eOF'
)

for term in xterm-256color screen; do
  infocmp "$term" >/dev/null 2>&1 || fail "no terminfo entry for $term"
  press "clear; TERM=$term $demo; echo rc=\$?" Enter
  wait_until "the demo's first prompt under TERM=$term" fresh_prompt
  n=0
  for form in "${FORMS[@]}"; do
    IFS='^' read -r what home end <<<"$form"
    n=$((n + 1))
    clear_bell
    # "bc", Home, "a", End, "d": the line "abcd" only when both moved.
    type_text "b$n"
    type_text "$home"
    type_text "a"
    type_text "$end"
    type_text "d"
    press Enter
    wait_until "TERM=$term, $what: Home and End moving the point" shows "読み取り：ab${n}d｜"
    if bell_rang; then fail "TERM=$term, $what: the bell rang"; fi
  done
  type_text 0
  press Enter
  wait_for "rc=0"
done

echo "home and end keys: all checks passed"
