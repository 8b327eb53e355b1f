#!/usr/bin/env bash
# A name typed or pasted with a character Shift-JIS cannot encode, or with a
# tab after its first character, stays on the screen as typed (a control in
# caret notation) and is refused whole at Enter with the re-entry message,
# the prompt asked again: no character is dropped unseen and the rest kept.
# A leading tab is a blank, as everywhere, and a clean name is taken.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

# typed | as the line shows it while typed
REFUSED=(
  "a😀b|a😀b"
  "𠮷野|𠮷野"
  $'工\t事|工^I事'
  $'名\x01称|名^A称'
)

start_shell
start_keihi
answer 1
wait_prompt "$NAME_PROMPT"
for row in "${REFUSED[@]}"; do
  typed=${row%%|*}
  shown=${row#*|}
  type_text "$typed"
  wait_until "[$shown] shown as typed" row_is 24 "${NAME_PROMPT}$shown"
  press Enter
  wait_prompt "$NAME_PROMPT"
  expect_row 21 "${NAME_PROMPT}$shown"
  expect_row 22 ""
  expect_row 23 "$REENTRY"
done

# A leading tab is skipped like a blank; the name is taken.
type_text $'\t工事'
press Enter
wait_prompt "$SETTINGS_PROMPT"
expect_row 6 "  １．工事名称　　工事"
answer 0
expect_ended_after "$SETTINGS_LABELS"

echo "untypable text: all checks passed"
