# shellcheck shell=bash
# Driving keihi in a real terminal, sourced by the terminal_*_test.sh scripts
# after tmux_lib.sh: one run of the program in the pane, its prompts, the
# screens it should draw, and how a run should end.
#
# The texts come from texts.sh, the report checks from report_lib.sh, and
# work and pane from tmux_lib.sh.
# shellcheck disable=SC2034,SC2154

keihi=${KEIHI:?KEIHI must name the keihi program}
# The program writes its reports into the directory it runs in.
rundir=$work/run
mkdir -p "$rundir"

# Each run goes through this script in the pane: the terminal's modes are
# taken before and after, the program's pid is noted for the signal tests,
# and its status is printed on the row where the shell would go on. INT is
# trapped, not ignored, so the program still gets Ctrl-C and the script
# carries on after it.
# write_run_script [DIR] [PREFIX] [ARGS] (re)writes it: the program runs in
# DIR (the run directory unless told), after PREFIX (a command it runs
# under) and with ARGS, each as shell words.
write_run_script() {
  local dir=${1:-$rundir} prefix=${2:-} args=${3:-}
  cat >"$work/run.sh" <<EOF
trap : INT
cd "$dir"
stty -g >"$work/stty.before"
sh -c 'echo \$\$ >"\$1"; exec ${prefix:+$prefix }"\$2"${args:+ $args}' sh "$work/pid" "$keihi"
echo "rc=\$?"
stty -g >"$work/stty.after"
EOF
}
write_run_script "$rundir"

# The program's texts, and the report's facts and checks.
# shellcheck source=texts.sh
source "$(dirname "${BASH_SOURCE[0]}")/texts.sh"
# shellcheck source=report_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/report_lib.sh"

# Starts the program in the pane on a cleared screen, by the shell command
# given (bash running the run script unless told), and waits for its pid.
launch_keihi() {
  local run=${1:-"bash $work/run.sh"}
  rm -f "$work/pid" "$work/stty.before" "$work/stty.after"
  terminal_flags >"$work/flags.before"
  press "clear; $run" Enter
  wait_until "the program's pid" test -s "$work/pid"
}
# Launches the program as above and waits for the settings screen's prompt.
start_keihi() {
  launch_keihi "$@"
  wait_until "the settings screen" at_prompt "$SETTINGS_PROMPT"
}
keihi_pid() { cat "$work/pid"; }

# Whether the cursor stands right after the prompt (nothing typed yet) on
# its own row.
at_prompt() {
  local position x y
  position=$(cursor)
  x=${position%,*} y=${position#*,}
  [[ "$(row $((y + 1)))" == "${1% }" ]] || return 1
  # The cursor's column, in cells, is the prompt's width.
  local width
  width=$(printf '%s' "$1" | iconv -f UTF-8 -t CP932 | wc -c)
  ((x == width))
}
wait_prompt() { wait_until "the prompt [$1]" at_prompt "$1"; }

# Types an answer and submits it with Enter.
answer() {
  type_text "$1"
  press Enter
}

# The run's end: the status on the row below the last row of the program's
# screen, which is given (the label row, or the last text), the shell's
# prompt below that, and the terminal's modes as they were.
expect_ended_after() {
  local last=$1 status=${2:-0}
  wait_for "rc=$status"
  local r
  r=$(row_of "rc=$status")
  expect_row $((r - 1)) "$last"
  wait_until "the shell's prompt" row_is $((r + 1)) '$'
  expect_modes_restored
}
# The terminal's own modes, as tmux keeps them: cursor shown, cursor and
# keypad keys in application mode, insert mode, alternate screen, wrapping,
# origin mode.
terminal_flags() {
  tm display -p -t "$pane" '#{cursor_flag} #{keypad_cursor_flag} #{keypad_flag} #{insert_flag} #{alternate_on} #{wrap_flag} #{origin_flag}'
}
expect_modes_restored() {
  wait_until "the modes after the run" test -s "$work/stty.after"
  [[ "$(cat "$work/stty.before")" == "$(cat "$work/stty.after")" ]] ||
    fail "terminal modes changed: $(cat "$work/stty.before") -> $(cat "$work/stty.after")"
  [[ "$(terminal_flags)" == "$(cat "$work/flags.before")" ]] ||
    fail "the terminal's flags changed: $(cat "$work/flags.before") -> $(terminal_flags)"
}

# An amount as the screens write it: two blanks, the whole yen with
# thousands commas right-aligned in 14 places, and a point.
amount() {
  local n=$1 grouped=""
  while ((${#n} > 3)); do
    grouped=",${n: -3}$grouped"
    n=${n:0:${#n}-3}
  done
  printf '  %14s.' "$n$grouped"
}

# The settings screen, rows 1 to 24 with colour marks, for a project name
# and the four categories (expense base, transport, safety, environment).
settings_screen() {
  local name=$1 base=$2 transport=$3 safety=$4 environment=$5
  # An option row: highlighted (cyan, reversed) when it is the category's value.
  option() { if [[ $1 == "$2" ]]; then printf '{11}%s' "$3"; else printf '{3}%s' "$3"; fi; }
  value() { printf '{3}区分の番号 {6} %s ' "$1"; }
  printf '%s\n' \
    "" \
    "{10}$(printf '%78s' '')" \
    "{10}           ミルタソン    （厚生省）                Ｖｅｒ．３．０             " \
    "{10}                                            管路工事経費計算      平成８年５月" \
    "{7}  このプログラムは、限度額を設定、率計算の千円未満切捨て      " \
    "{3}  １．工事名称　　{6}$name" \
    "{3}  ２．経費の対象額" \
    "$(option "$base" 1 "    直接工事費＋仮設費（運搬費率のみ）- 1    ")" \
    "$(option "$base" 2 "    直接工事費       ------------------ 2    ")" \
    "$(option "$base" 3 "    直接工事費＋仮設費   -------------- 3    ")$(value "$base")" \
    "{3}　３．共通運搬費" \
    "$(option "$transport" 1 "    開削工事           ---------------- 1    ")" \
    "$(option "$transport" 2 "    推進工事(郊外)     ---------------- 2    ")" \
    "$(option "$transport" 3 "    推進工事(市街)     ---------------- 3    ")$(value "$transport")" \
    "{3}  ４．安全費" \
    "$(option "$safety" 1 "    Ａ　国道及び特に交通量の多い県道における ")" \
    "$(option "$safety" 1 "        管路工事（開削）   ------------ 1    ")" \
    "$(option "$safety" 2 "    Ｂ　交通量のあまり多くない県道及び市町村 ")" \
    "$(option "$safety" 2 "        道管路工事         ------------ 2    ")$(value "$safety")" \
    "{3}  ５．環境対策費" \
    "$(option "$environment" 1 "    計上しない。       ---------------- 1    ")" \
    "$(option "$environment" 2 " 　 計上する。         ---------------- 2    ")" \
    "$(option "$environment" 3 "    計上する。（市街地）--------------- 3    ")$(value "$environment")" \
    "{10}$SETTINGS_PROMPT"
}
# The screen right after start: no name, categories 1, 1, 2, 2.
default_settings_screen() { settings_screen "" 1 1 2 2; }

# The input menu with the default categories, rows 1 to 24, for a project
# name and a direct construction cost (every other amount 0).
menu_screen() {
  local name=$1 direct=$2
  printf '%s\n' \
    "" \
    "{3}    ミルタソン（厚生省）         　　       Ｖｅｒ　３．０ " \
    "" \
    "{3}    工事名：$name" \
    "" \
    "{3}    経費対象額は直接工事費＋仮設費（運搬費率のみ）" \
    "{3}    共通運搬費の区分　開削工事" \
    "{3}    安全費の区分　B" \
    "{3}    環境対策費計上する。" \
    "{3}    $(printf '－%.0s' {1..31})" \
    "{3}    １．計　　　　　　　算　　" \
    "{3}    ２．直  接  工  事  費    $(amount "$direct")" \
    "{3}    ３．二  次  製  品  費    $(amount 0)" \
    "{3}    ４．積上げによる運搬費    $(amount 0)" \
    "{3}    ５．積上げによる準備費    $(amount 0)" \
    "{3}    ６．積み上げ技術管理費    $(amount 0)" \
    "{3}    ７．仮      設      費    $(amount 0)" \
    "{3}    ８．役      務      費    $(amount 0)" \
    "{3}    ９．積上げによる安全費　　$(amount 0)" \
    "{3}  １０．積上げによる環境対策費$(amount 0)" \
    "{3}  １１．計              算    " \
    "{3}    ０．終了    B または ｽﾍﾟｰｽ ．前画面" \
    "{6}$MENU_PROMPT" \
    ""
}

# The result screen, rows 1 to 24 with colour marks, of the typical road:
# the default categories and a direct construction cost of 12,000,000.
road_result_screen() {
  local name=$1 limit='  限度額' none='        '
  printf '%s\n' \
    "" \
    "{6}工事名称　$name" \
    "{6}直 接 工 事 費$(amount 12000000)  ２次製品費$(amount 0)" \
    "{3}率による運搬費$(amount 271000)" \
    "{3}積み上げ運搬費$(amount 0)" \
    "{3}率による準備費$(amount 133000)" \
    "{3}積み上げ準備費$(amount 0)" \
    "{3}技 術 管 理 費$(amount 120000)" \
    "{3}積上技術管理費$(amount 0)" \
    "{3}仮    設    費$(amount 0)" \
    "{3}役    務    費$(amount 0)" \
    "{3}営  繕  損  料$(amount 190000)  対象額 = $(amount 12524000 | cut -c3-)$limit" \
    "{3} 労務者輸送費 $(amount 264000)$limit" \
    "{3}安  全  費  Ｂ$(amount 260000)$limit" \
    "{3}積み上げ安全費$(amount 0)" \
    "{3}環境対策費    $(amount 297000) " \
    "{3}積上環境対策費$(amount 0)" \
    "{7}共 通 仮 設 費$(amount 1535000)" \
    "{3}純  工  事  費$(amount 13535000)" \
    "{3}現 場 管 理 費$(amount 1421000)  対象額 = $(amount 13535000 | cut -c3-)$none" \
    "{3}工  事  原  価$(amount 14956000)" \
    "{3}一 般 管 理 費$(amount 1944000)$none" \
    "{7}工  事  価  格$(amount 16900000)" \
    "{6}$PRINT_QUESTION"
}

# What the plain console shows, for the same answers, as the result screen's
# rows 2 to 23: the 22 lines after the form feed that starts the screen.
plain_result_rows() {
  awk '/^\f$/ { n = 0; next } { rows[++n] = $0 }
       index($0, "印刷しますか。") { for (i = 1; i <= 22; i++) print rows[i]; exit }' "$1"
}

# Drives the typical road from the settings screen with function keys:
# F1 and the project name, then the rest of the road below.
road_to_result() {
  local name=$1 calculate=${2:-typed}
  press F1
  wait_prompt "$NAME_PROMPT"
  answer "$name"
  wait_prompt "$SETTINGS_PROMPT"
  road_from_settings "$calculate"
}

# The road from the settings screen's prompt once the name is in: F10, F2
# and 12,000,000, then the calculation by the typed command word (or by F1
# when told); waits for the print question.
road_from_settings() {
  local calculate=${1:-typed}
  press F10
  wait_prompt "$MENU_PROMPT"
  press F2
  wait_prompt "$DIRECT_COST_PROMPT"
  answer 12000000
  wait_until "the direct cost on the menu" shows "$(amount 12000000)"
  wait_prompt "$MENU_PROMPT"
  if [[ $calculate == F1 ]]; then press F1; else answer "計算"; fi
  wait_prompt "$PRINT_QUESTION"
}

# From the print question: Y, B4 portrait, a top margin of 1; waits for the
# final question.
print_b4() {
  answer Y
  wait_prompt "$PAPER_PROMPT"
  answer 1
  wait_prompt "$MARGIN_PROMPT"
  answer 1
  wait_prompt "$FINAL_QUESTION"
}

# The report files in the run directory, one name a line.
report_files() { (cd "$rundir" && ls -1A | sort); }

# print_plain_road NAME [ANSWER...]: the typical road in plain mode, in
# $work/plain: the project name, 12,000,000 and the calculation, printed
# with the answers of the print dialogue (B4 and a margin of 1 unless told)
# and the end. Its output is $work/plain/plain.out, its report file is left
# in reference: what the terminal must print for the same answers.
print_plain_road() {
  local name=$1
  shift
  (($# > 0)) || set -- 1 1
  mkdir -p "$work/plain"
  (cd "$work/plain" && printf '%s\n' 1 "$name" N 2 12000000 '計算' Y "$@" Y | "$keihi" >plain.out)
  reference=$(ls "$work/plain"/keihi-*.prn)
}

# expect_road_printed WHAT NAME [PAPER MARGIN ORIENTATION]: the run
# directory holds one report file and its PDF, nothing else; the report
# file is exactly the plain console's report (reference) of the road, on
# PAPER (B4 unless told) with MARGIN (1); the PDF is complete, of
# ORIENTATION (portrait) and shows the project NAME and the construction
# price. The report file's name is left in prn.
expect_road_printed() {
  local what=$1 name=$2 paper=${3:-B4} margin=${4:-1} orientation=${5:-portrait}
  expect_report_and_pdf "$what" "$rundir"
  prn=$PRN
  expect_reports "$what" "$rundir/$prn" 1 "$(report_lines "$paper" "$margin")" "$reference"
  expect_pdf "$what" "$rundir/${prn%.prn}-1.pdf" "$orientation" "$name" "16,900,000."
}
