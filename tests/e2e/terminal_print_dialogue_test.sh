#!/usr/bin/env bash
# The print dialogue at the terminal: paper and margin answers out of range
# are asked again on the next row without a word; A4 landscape with a top
# margin of 5 prints four empty lines, the 42 lines of the layout and a form
# feed, the report the plain console prints for the same answers, with its
# PDF beside it. A report that cannot be written is said so, and the
# estimate stays.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=tmux_lib.sh
source "$here/tmux_lib.sh"
# shellcheck source=keihi_tmux_lib.sh
source "$here/keihi_tmux_lib.sh"

name='推進工事　Ａ４'
answers=(3 0 "" 2 6 5.5 -1 5)

mkdir "$work/plain"
(cd "$work/plain" && printf '%s\n' 1 "$name" N 2 12000000 '計算' Y "${answers[@]}" Y | "$keihi" >plain.out)
reference=$(ls "$work/plain"/keihi-*.prn)

start_shell
start_keihi
road_to_result "$name"
answer Y
wait_prompt "$paper_prompt"
for a in "${answers[@]:0:3}"; do
  answer "$a"
  wait_prompt "$paper_prompt"
done
answer 2
wait_prompt "$margin_prompt"
for a in "${answers[@]:4:3}"; do
  answer "$a"
  wait_prompt "$margin_prompt"
done
expect_rows 15 "$(printf '%s\n' "${print_question}Y" "    印刷します。" \
  "${paper_prompt}3" "${paper_prompt}0" "${paper_prompt}" "${paper_prompt}2" \
  "${margin_prompt}6" "${margin_prompt}5.5" "${margin_prompt}-1" "${margin_prompt}")"
# The result screen stays in view above the dialogue.
expect_row 14 "$(road_result_screen "$name" | sed -n 23p | sed 's/{[0-9]*}//')"

answer 5
wait_prompt "$final_question"
prn=$(cd "$rundir" && ls keihi-*.prn)
[[ "$(report_files)" == "$(printf '%s\n' "$prn" "${prn%.prn}-1.pdf" | sort)" ]] ||
  fail "expected the report and its PDF: $(report_files)"
file=$rundir/$prn
(($(grep -c $'\r$' "$file") == 4 + 42 + 1)) || fail "$prn: not 4 + 42 lines and the form feed"
[[ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" == 0d0a0d0a0d0a0d0a ]] ||
  fail "$prn does not start with four empty lines"
[[ "$(tail -c 3 "$file" | od -An -tx1 | tr -d ' \n')" == 0c0d0a ]] || fail "$prn does not end in FF CR LF"
cmp -s "$file" "$reference" || fail "the report differs from the plain console's"
expect_report_pdf "$rundir/${prn%.prn}-1.pdf" landscape "$name"

answer ""
expect_ended_after "$print_goodbye"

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
wait_prompt "$menu_prompt"
expect_marked_rows 1 "$(menu_screen "$name" 12000000)"
answer 0
expect_ended_after "$menu_labels"

echo "print dialogue: all checks passed"
