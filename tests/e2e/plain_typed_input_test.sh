#!/usr/bin/env bash
# What is typed can never act as a terminal or printer command: control
# characters and pasted escape sequences, characters that code page 932
# cannot encode, and lines far beyond the line buffer are refused with the
# re-entry message and asked again, at the project name, the screens'
# commands and the amounts; the echo shows them harmlessly; the program
# goes on, with memory bounded, and the accepted answers reach the screen
# and the report unchanged.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

readonly REPLACEMENT=$'\uFFFD'
readonly GOOD_NAME="第１工区　管路"

# typed (printf %b form) | its echo
refused=(
  '\e[2J|^[[2J'
  'ab\e]0;x\a|ab^[]0;x^G'
  'x\0y|x^@y'
  'z\x7f|z^?'
  'C1\xc2\x9bJ|C1M-^[J'
  'raw\x9bJ|raw'"$REPLACEMENT"'J'
  'a\tb|a^Ib'
  'a\rb|a^Mb'
  '😀|😀'
  '𠮷野家|𠮷野家'
  '\u200e|'$'\u200e'
)

# The typed form of every refused line, one a line.
typed_lines() {
  local row
  for row in "${refused[@]}"; do printf '%b\n' "${row%%|*}"; done
}

{
  printf '1\n'
  typed_lines
  printf '%s\n' "$GOOD_NAME"
  typed_lines
  # A line ended CR LF is taken without its CR.
  printf 'N\r\n'
  typed_lines
  printf '2\n'
  printf '%b\n' '12000000\e[2J' '1\x001' '１２000000\xc2\x85'
  printf '%s\n' 12000000 計算 Y 1 1 Y
} >control.in
run_keihi control.out control.in
expect_status "control characters" 0
expect_plain_output "control characters" control.out

for row in "${refused[@]}"; do
  echo=${row#*|}
  for prompt in "$NAME_PROMPT" "$SETTINGS_PROMPT" "$MENU_PROMPT"; do
    expect_refused "typed '${row%%|*}'" control.out "$prompt$echo"
  done
done
expect_refused "amount with a CSI" control.out "${DIRECT_COST_PROMPT}12000000^[[2J"
expect_refused "amount with NUL" control.out "${DIRECT_COST_PROMPT}1^@1"
expect_refused "amount with NEL" control.out "${DIRECT_COST_PROMPT}１２000000M-^E"
expect_count "re-entry messages" control.out "$REENTRY" $((3 * ${#refused[@]} + 3))

screen=$(result_screen control.out)
expect_same "project name on the result screen" "工事名称　${GOOD_NAME}|" "$(sed -n 2p <<<"$screen")"
expect_same "direct cost on the result screen" \
  "直 接 工 事 費      12,000,000.  ２次製品費               0.|" "$(sed -n 3p <<<"$screen")"
mapfile -t files < <(prn_files)
if ((${#files[@]} != 1)); then
  fail "control characters: expected one report file, found ${#files[@]}"
else
  expect_reports "control characters" "${files[0]}" 1 "$B4_REPORT_LINES"
  expect_plain_report "control characters" "${files[0]}"
  expect_same "project name in the report" "    工事名称　${GOOD_NAME}|" \
    "$(report_text "${files[0]}" | sed -n 2p)"
fi

# A line of a megabyte, at the project name and at the menu: refused as a
# whole, never cut down to an answer. Blanks and then "0" must not become
# the empty answer (back to the settings screen) nor "0" (the end).
readonly MEGABYTE=1048576
head -c "$MEGABYTE" /dev/zero | tr '\0' 'A' >letters
head -c "$MEGABYTE" /dev/zero | tr '\0' ' ' >blanks
{
  printf '1\n'
  cat letters
  printf '\n%s\nN\n' "$GOOD_NAME"
  cat blanks
  printf '0\n2\n'
  cat letters
  printf '\n12000000\n計算\nY\n1\n1\nY\n'
} >huge.in
run_keihi huge.out huge.in
expect_status "a megabyte line" 0
expect_plain_output "a megabyte line" huge.out
expect_smaller "a megabyte line" huge.out 100000
expect_count "a megabyte line: re-entry messages" huge.out "$REENTRY" 3
# The echo is the kept part of the line only.
expect_refused "a megabyte name" huge.out "$NAME_PROMPT$(head -c 4096 letters)"
expect_refused "a megabyte of blanks at the menu" huge.out "$MENU_PROMPT$(head -c 4096 blanks)"
expect_refused "a megabyte amount" huge.out "$DIRECT_COST_PROMPT$(head -c 4096 letters)"
expect_same "after a megabyte line: project name" "工事名称　${GOOD_NAME}|" \
  "$(result_screen huge.out | sed -n 2p)"
expect_same "after a megabyte line: construction price" "工  事  価  格      16,900,000.|" \
  "$(result_screen huge.out | sed -n 23p)"
expect_same "after a megabyte line: last line" "$FINAL_GOODBYE" "$(tail -n 1 huge.out)"

# The same road without the huge lines, for the memory it needs.
{
  printf '1\n%s\nN\n2\n12000000\n計算\nY\n1\n1\nY\n' "$GOOD_NAME"
} >small.in
small_kb=$(max_rss_kb small.in)
expect_status "memory: the road without huge lines" 0
huge_kb=$(max_rss_kb huge.in)
expect_status "memory: the road with megabyte lines" 0
echo "max RSS: ${small_kb} kB without the megabyte lines, ${huge_kb} kB with them"
if [[ -z $small_kb || -z $huge_kb ]] || ((small_kb <= 0 || huge_kb <= 0)); then
  fail "memory: could not measure the largest resident set ('$small_kb', '$huge_kb')"
elif ((huge_kb > 200 * 1024 || huge_kb > small_kb + 32 * 1024)); then
  fail "memory: ${huge_kb} kB with megabyte lines against ${small_kb} kB without, expected at most 32 MB more and below 200 MB"
fi

# A megabyte with no line end before the input closes: refused, then the end.
cat letters >unended.in
run_keihi unended.out unended.in
expect_status "a megabyte line without a line end" 0
expect_refused "a megabyte command without a line end" unended.out "$SETTINGS_PROMPT$(head -c 4096 letters)"

e2e_end
