#!/usr/bin/env bash
# The end of standard input at every kind of question ends the program as
# the quit commands do: exit status 0, at once (no loop, no wait), with the
# question it ended at as the last line of the output, and every report
# printed before the end complete on disk.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

readonly BEL=$'\a'

# Far more than any of these runs writes; a program that loops on a closed
# input writes megabytes in the time allowed.
readonly OUTPUT_LIMIT=200000

readonly CALCULATED="N;2;12000000;計算"

# name | answers (;-separated) | last line of the output | reports on disk
rows=(
  "closed at once||${SETTINGS_PROMPT}|0"
  "settings command|1;工事|${SETTINGS_PROMPT}|0"
  "project name|1|${NAME_PROMPT}|0"
  "category|2|${BASE_PROMPT}|0"
  # A refused category beeps (BEL) before the prompt comes again.
  "category after a refused one|2;9|${BEL}${BASE_PROMPT}|0"
  "menu command|N|${MENU_PROMPT}|0"
  "amount|N;2|${DIRECT_COST_PROMPT}|0"
  "amount after a refused one|N;2;12,000,000|${DIRECT_COST_PROMPT}|0"
  "direct-cost acknowledgement|N;計算|${DIRECT_COST_AGAIN}|0"
  "acknowledgement after text|N;計算;abc|? |0"
  "overflow acknowledgement|N;2;1e308;7;1e308;計算|? |0"
  "print question|${CALCULATED}|${PRINT_QUESTION}|0"
  "quit question|${CALCULATED};N|${QUIT_QUESTION}|0"
  "paper|${CALCULATED};Y|${PAPER_PROMPT}|0"
  "paper after a refused one|${CALCULATED};Y;3|${PAPER_PROMPT}|0"
  "margin|${CALCULATED};Y;1|${MARGIN_PROMPT}|0"
  "final question after a report|${CALCULATED};Y;1;1|${FINAL_QUESTION}|1"
  "print question after a report|${CALCULATED};Y;1;1;B;計算|${PRINT_QUESTION}|1"
  "paper of a second report|${CALCULATED};Y;1;1;B;計算;Y|${PAPER_PROMPT}|1"
  "final question after two reports|${CALCULATED};Y;1;1;B;計算;Y;1;1|${FINAL_QUESTION}|2"
)

n=0
for row in "${rows[@]}"; do
  IFS='|' read -r name input last reports <<<"$row"
  n=$((n + 1))
  dir=run$n
  mkdir "$dir"
  if [[ -n $input ]]; then
    IFS=';' read -r -a lines <<<"$input"
    answers "${lines[@]}" >"$dir.in"
  else
    : >"$dir.in"
  fi
  run_keihi "$dir.out" "$dir.in" "$dir"
  expect_status "$name" 0
  expect_smaller "$name" "$dir.out" "$OUTPUT_LIMIT"
  expect_same "$name: last line of the output" "$last" "$(tail -n 1 "$dir.out")"
  # The output ends in a line end, as the cursor would stand on a new row.
  if [[ $(tail -c 1 "$dir.out" | od -An -tx1 | tr -d ' ') != 0a ]]; then
    fail "$name: the output does not end in a line end"
  fi
  mapfile -t files < <(prn_files "$dir")
  if ((reports == 0)); then
    if ((${#files[@]} != 0)); then fail "$name: report files left: ${files[*]}"; fi
  elif ((${#files[@]} != 1)); then
    fail "$name: expected one report file, found ${#files[@]}: ${files[*]:-none}"
  else
    expect_reports "$name" "$dir/${files[0]}" "$reports" "$B4_REPORT_LINES"
  fi
done

# A last line without its line end is still an answer: the margin 1 is
# taken, the report printed, and the input ends at the final question.
mkdir unended
printf 'N\n2\n12000000\n計算\nY\n1\n1' >unended.in
run_keihi unended.out unended.in unended
expect_status "last line without a line end" 0
expect_same "last line without a line end: last line" "$FINAL_QUESTION" "$(tail -n 1 unended.out)"
mapfile -t files < <(prn_files unended)
if ((${#files[@]} != 1)); then
  fail "last line without a line end: expected one report file, found ${#files[@]}"
else
  expect_reports "last line without a line end" "unended/${files[0]}" 1 "$B4_REPORT_LINES"
fi

e2e_end
