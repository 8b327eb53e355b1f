#!/usr/bin/env bash
# keihi FILE in a real terminal: a name, a category and an amount typed on
# the screens are in the file at once; reopened, the first settings screen
# and the menu show them with the colours of any other run; a restart
# keeps the estimate before it as the numbered backup FILE.~1~ and says so
# on the row above the next prompt; a refused file ends with status 2
# before anything is drawn, the terminal as it was.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

# The run script of keihi_tmux_lib.sh, with the estimate file as argument.
write_run_script "$rundir" "" est.toml
est=$rundir/est.toml
value_in() { awk -v key="$2" '/^\[/ { exit } $1 == key { sub(/^[^=]*= */, ""); print; exit }' "$1"; }
value() { value_in "$est" "$1"; }

name='下水道管渠築造工事'

start_shell
start_keihi
expect_marked_rows 1 "$(default_settings_screen)"
[[ ! -e $est ]] || fail "est.toml made before any change"
answer 1
wait_prompt "$NAME_PROMPT"
answer "$name"
wait_prompt "$SETTINGS_PROMPT"
wait_until "the name saved" test "$(value projectName 2>/dev/null)" = "\"$name\""
answer 3
wait_prompt "$TRANSPORT_PROMPT"
answer 2
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(settings_screen "$name" 1 2 2 2)"
[[ $(value transportCategory) == 2 ]] || fail "transportCategory = $(value transportCategory)"
answer N
wait_prompt "$MENU_PROMPT"
answer 2
wait_prompt "$DIRECT_COST_PROMPT"
answer 12000000
wait_prompt "$MENU_PROMPT"
[[ $(value directCost) == 12000000 ]] || fail "directCost = $(value directCost)"
answer 0
expect_ended_after "$MENU_LABELS"

# Reopened: the same settings screen and menu as before quitting.
start_keihi
expect_marked_rows 1 "$(settings_screen "$name" 1 2 2 2)"
expect_row 25 "$SETTINGS_LABELS"
answer N
wait_prompt "$MENU_PROMPT"
expect_rows 7 "    共通運搬費の区分　推進工事（郊外）A"
expect_rows 12 "    ２．直  接  工  事  費    $(amount 12000000)"
answer B
wait_prompt "$SETTINGS_PROMPT"
cp "$est" "$work/before-restart.toml"
answer C
wait_prompt "$SETTINGS_PROMPT"
kept="${BACKUP_KEPT}est.toml.~1~"
r=$(row_of "$kept")
[[ -n $r && "$(row $((r + 1)))" == "${SETTINGS_PROMPT% }" ]] || fail "no notice of the backup above the prompt"
wait_until "the cleared estimate saved" test "$(value projectName)" = '""'
cmp -s "$est.~1~" "$work/before-restart.toml" || fail "est.toml.~1~ is not the estimate before the restart"
[[ ! -e $est~ ]] || fail "est.toml~ made beside the numbered backup"
# The next drawing of the screen is the default one, the notice gone.
answer ""
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(default_settings_screen)"
answer 0
expect_ended_after "$SETTINGS_LABELS"

# A refused file: the message and status 2 on a terminal left as it was.
printf 'baseCategory = 4\n' >"$est"
press "clear" Enter
wait_until "a cleared screen" row_is 1 '$'
terminal_flags >"$work/flags.before"
press "(cd $rundir && $keihi est.toml); echo rc=\$?" Enter
wait_for "rc=2"
r=$(row_of "rc=2")
[[ "$(row $((r - 1)))" == "keihi: est.toml:1: baseCategory: "* ]] ||
  fail "refusal row: '$(row $((r - 1)))'"
[[ "$(terminal_flags)" == "$(cat "$work/flags.before")" ]] || fail "the terminal's flags changed"

# --- a save refused: the notice above the next prompt, the run goes on -------
# Permissions do not stop root, so as root the program runs as the user
# nobody (setpriv); as any other user the directory's mode is enough.
as=""
if ((EUID == 0)); then
  if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$keihi"; then
    as="setpriv --reuid=65534 --regid=65534 --clear-groups"
  else
    echo "estimate file in a terminal: the refused save is left out (no user to drop to)"
    echo "estimate file in a terminal: all checks passed"
    exit 0
  fi
fi
locked=$work/locked
mkdir "$locked"
printf 'projectName = "old"\n' >"$locked/est.toml"
chmod 0755 "$work"
chmod 0644 "$locked/est.toml"
# The estimator's own file, whose owner a save keeps without a notice.
[[ -z $as ]] || chown 65534:65534 "$locked/est.toml"
# Writable at the start, where the lock is made; not when the name is saved.
chmod 0777 "$locked"
write_run_script "$locked" "$as" est.toml
start_keihi
wait_prompt "$SETTINGS_PROMPT"
chmod 0555 "$locked"
answer 1
wait_prompt "$NAME_PROMPT"
answer "new"
wait_prompt "$SETTINGS_PROMPT"
notice='見積ファイルを保存できませんでした: est.toml（書き込む権限がありません）'
r=$(row_of "$notice")
[[ -n $r ]] || fail "no notice of the refused save"
[[ "$(row $((r + 1)))" == "${SETTINGS_PROMPT% }" ]] || fail "the notice is not on the row above the prompt"
expect_row 25 "$SETTINGS_LABELS"
[[ $(value_in "$locked/est.toml" projectName) == '"old"' ]] || fail "the refused save changed the file"
chmod 0777 "$locked"
answer 3
wait_prompt "$TRANSPORT_PROMPT"
answer 2
wait_prompt "$SETTINGS_PROMPT"
expect_marked_rows 1 "$(settings_screen new 1 2 2 2)"
[[ $(value_in "$locked/est.toml" projectName) == '"new"' ]] || fail "the next change did not save the name"
answer 0
expect_ended_after "$SETTINGS_LABELS"

# Ctrl-D with a change that could not be saved: status 1, and the last line
# below the screen says which file and why.
start_keihi
chmod 0555 "$locked"
answer 1
wait_prompt "$NAME_PROMPT"
answer "lost"
wait_prompt "$SETTINGS_PROMPT"
press C-d
expect_ended_after "keihi: est.toml: ${UNSAVED_AT_END}（書き込む権限がありません）" 1
[[ $(value_in "$locked/est.toml" projectName) == '"new"' ]] || fail "the file changed although it could not be saved"
chmod 0777 "$locked"

# An ending signal gives the terminal back and removes the lock file, so
# that nothing of the run stays beside the estimate.
for signal in TERM HUP INT; do
  start_keihi
  [[ -e $locked/.est.toml.lock ]] || fail "SIG$signal: no lock file while keihi runs"
  kill -s "$signal" "$(keihi_pid)"
  wait_for "rc=$((128 + $(kill -l "$signal")))"
  expect_modes_restored
  left=$(find "$locked" -mindepth 1 ! -name est.toml -printf '%f ')
  [[ -z $left ]] || fail "SIG$signal: left beside the estimate: $left"
  press "clear" Enter
  wait_until "a cleared screen" row_is 1 '$'
done

echo "estimate file in a terminal: all checks passed"
