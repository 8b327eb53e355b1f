#!/usr/bin/env bash
# The print dialogue at the terminal: paper and margin answers out of range
# are asked again on the next row without a word; A4 landscape with a top
# margin of 5 prints four empty lines, the lines of the A4 layout and a
# form feed, the report the plain console prints for the same answers,
# with its PDF beside it. A report that cannot be written is said so, and
# the estimate stays.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

name='推進工事　Ａ４'
answers=(3 0 "" 2 6 5.5 -1 5)

print_plain_road "$name" "${answers[@]}"

start_shell
start_keihi
road_to_result "$name"
answer Y
wait_prompt "$PAPER_PROMPT"
for a in "${answers[@]:0:3}"; do
  answer "$a"
  wait_prompt "$PAPER_PROMPT"
done
answer 2
wait_prompt "$MARGIN_PROMPT"
for a in "${answers[@]:4:3}"; do
  answer "$a"
  wait_prompt "$MARGIN_PROMPT"
done
expect_rows 15 "$(printf '%s\n' "${PRINT_QUESTION}Y" "    印刷します。" \
  "${PAPER_PROMPT}3" "${PAPER_PROMPT}0" "${PAPER_PROMPT}" "${PAPER_PROMPT}2" \
  "${MARGIN_PROMPT}6" "${MARGIN_PROMPT}5.5" "${MARGIN_PROMPT}-1" "${MARGIN_PROMPT}")"
# The result screen stays in view above the dialogue.
expect_row 14 "$(road_result_screen "$name" | sed -n 23p | sed 's/{[0-9]*}//')"

answer 5
wait_prompt "$FINAL_QUESTION"
expect_road_printed "A4, margin 5" "$name" A4 5 landscape
[[ "$(head -c 8 "$rundir/$prn" | od -An -tx1 | tr -d ' \n')" == 0d0a0d0a0d0a0d0a ]] ||
  fail "$prn does not start with four empty lines"

answer ""
expect_ended_after "$FINAL_GOODBYE"

# A directory gone from under the program: the report cannot be written, the
# screen says why on the status line, and the estimate is still there to
# print again.
start_keihi
road_to_result "$name"
rm -rf "$rundir"
print_b4
status=$(screen | sed -n '6p')
[[ "$status" =~ ^"    印刷できませんでした: keihi-"[0-9]{8}-[0-9]{6}".prn（フォルダがありません）"$ ]] ||
  fail "the status line does not say the report could not be written: [$status]"
answer B
wait_prompt "$MENU_PROMPT"
expect_marked_rows 1 "$(menu_screen "$name" 12000000)"
answer 0
expect_ended_after "$MENU_LABELS"

echo "print dialogue: all checks passed"
