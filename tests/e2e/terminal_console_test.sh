#!/usr/bin/env bash
# The terminal console in a real terminal (a private tmux server, 80x25):
# drawing and colours, line editing, function keys, the bell, resizing, and
# the terminal handed back as it was found on every way the program ends,
# signals and Ctrl-Z included. Also the fall-back to the plain console.
set -euo pipefail

# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"
demo=${KEIHI_CONSOLE_DEMO:?KEIHI_CONSOLE_DEMO must name the console demo program}

# Types a line, submits it and waits for the demo's echo of what was read.
answer() {
  type_text "$1"
  press Enter
  wait_for "読み取り：$2｜"
}

# Each run goes through this script in the pane: the terminal's modes are
# taken before and after, the demo's pid is noted for the signal tests, and
# its status is printed on the row where the shell would go on. INT is
# trapped, not ignored, so the demo still gets Ctrl-C and this script
# carries on after it.
cat >"$work/run.sh" <<EOF
trap : INT
stty -g >"$work/stty.before"
sh -c 'echo \$\$ >"\$1"; exec "\$2"' sh "$work/pid" "$demo"
echo "rc=\$?"
stty -g >"$work/stty.after"
EOF

start_run() {
  rm -f "$work/pid" "$work/stty.before" "$work/stty.after"
  press "clear; bash $work/run.sh" Enter
  wait_until "the demo's pid" test -s "$work/pid"
  wait_until "the demo's first prompt" fresh_prompt
}
# The demo's prompt on a screen that no earlier run left behind.
fresh_prompt() { shows "入力?" && ! shows "rc="; }
expect_modes_restored() {
  wait_until "the modes after the run" test -s "$work/stty.after"
  [[ "$(cat "$work/stty.before")" == "$(cat "$work/stty.after")" ]] ||
    fail "terminal modes changed: $(cat "$work/stty.before") -> $(cat "$work/stty.after")"
}
# Bells of the demo's window: it is not the current one, so tmux flags them.
clear_bell() {
  tm select-window -t k:0
  tm select-window -t k:1
}
bell_rang() { [[ "$(tm display -p -t k:0 '#{window_bell_flag}')" == 1 ]]; }

start_shell 80 25
tm new-window -d -t k:1 "sleep 600"
tm select-window -t k:1

labels='   名称   対象   運搬   安全   環境          －－   －－   －－   －－   次面'

# --- Drawing ---------------------------------------------------------------
start_run
expect_row 1 ""
expect_row 3 "  端末コンソールの試験　Ｖｅｒ．３．０"
expect_row 7 "    $(printf '－%.0s' {1..31})"
expect_row 8 "$(printf -- '-%.0s' {1..79})"
expect_row 9 "漢字が折り返す行"
expect_row 10 "入力?"
expect_row 25 "$labels"
[[ "$(cursor)" == "6,9" ]] || fail "cursor after the prompt: $(cursor)"

colours=$(screen_colours)
band=$(sed -n 2p <<<"$colours")
[[ "$band" == *$'\e[7m'* && "$band" == *$'\e[32m'* ]] || fail "colour 10 is not reverse green: $band"
[[ "$(sed -n 3p <<<"$colours")" == *$'\e[36m'* ]] || fail "colour 3 is not cyan"
warning=$(sed -n 5p <<<"$colours")
[[ "$warning" =~ $'\e'\[[0-9\;]*5m && "$warning" == *$'\e[31m'* ]] ||
  fail "colour 20 is not blinking red: $warning"
[[ "$(sed -n 25p <<<"$colours")" == *$'\e[7m'* ]] || fail "labels are not in reverse video"

# --- Editing ---------------------------------------------------------------
type_text "abc工事"
press BSpace
press Enter
wait_for "読み取り：abc工｜"

type_text "bc"
press Home
type_text "a"
press End
type_text "d"
press Left Left BSpace DC Enter
wait_for "読み取り：ad｜"

type_text "xyz"
press C-u
answer "k" "k"

# An escape string never reaches the screen; other controls and characters
# code page 932 lacks stay in the line as typed, a control in caret
# notation, for the line rules to refuse at Enter.
type_text $'x\e[31my\x01z\x7fz'
press C-@
type_text "😀é"
wait_for "入力? xy^Az^@😀é"
press Enter
# (é takes two columns of the console and one of the terminal: a blank
# fills the other.)
wait_for "読み取り：xy^Az^@😀é ｜"
echo_row=$(row_of "読み取り：xy^Az^@😀é ｜")
[[ "$(screen_colours | sed -n "$((echo_row - 1))p")" != *$'\e[31m'* ]] ||
  fail "an escape sequence typed at the prompt reached the terminal"

# --- Function keys ---------------------------------------------------------
press F1
wait_for "読み取り：名称｜"
type_text "前"
press F10
wait_for "読み取り：前次面｜"

# --- The bell --------------------------------------------------------------
clear_bell
answer "BEEP" "BEEP"
wait_until "the bell" bell_rang

# --- The 255-byte line -----------------------------------------------------
type_text "CLS"
press Enter
wait_until "the cleared screen" row_is 1 "入力?"
clear_bell
type_text "$(printf 'a%.0s' {1..260})"
wait_until "the bell of a full line" bell_rang
press Enter
wait_for "｜"
count=$(screen | tr -cd 'a' | wc -c)
((count == 2 * 255)) || fail "expected 255 a typed and 255 echoed, saw $count"

# --- Scrolling -------------------------------------------------------------
type_text "MANY"
press Enter
wait_for "行 30"
expect_row 22 "行 29"
expect_row 23 "行 30"
expect_row 24 "入力?"
expect_row 25 "$labels"

# --- One keystroke sends only what changed ---------------------------------
tm pipe-pane -t "$pane" "cat >>$work/keystroke.log"
type_text "q"
wait_for "入力? q"
# Closed only once the echo has reached the log and the demo is back
# waiting for input, so that all it wrote for the keystroke is counted.
logged() { grep -q q "$work/keystroke.log"; }
wait_until "the echo of q in the pane's output" logged
waiting() { [[ "$(process_state "$(cat "$work/pid")")" == S ]]; }
wait_until "the demo waiting for the next key" waiting
tm pipe-pane -t "$pane"
bytes=$(wc -c <"$work/keystroke.log")
((bytes > 0 && bytes <= 16)) || fail "one keystroke wrote $bytes bytes: $(cat -v "$work/keystroke.log")"
press BSpace
wait_until "the q taken back" row_is 24 "入力?"

# --- Resizing --------------------------------------------------------------
before=$(screen)
tm resize-window -t "$pane" -x 60 -y 20
wait_for "80x25"
type_unseen "$(cat "$work/pid")" "zz"
tm resize-window -t "$pane" -x 80 -y 25
same_screen() { [[ "$(screen)" == "$before" ]]; }
wait_until "the console drawn again after the notice" same_screen
tm resize-window -t "$pane" -x 100 -y 30
wait_until "the console kept at the top-left" row_is 25 "$labels"
expect_row 24 "入力?"
expect_row 26 ""
tm resize-window -t "$pane" -x 80 -y 25
wait_until "the console at 80x25 again" same_screen
answer "after" "after"

# --- The end: the last screen stays, the shell goes on below ----------------
type_text "0"
press Enter
wait_for "rc=0"
label_row=$(row_of "$labels")
[[ -n "$label_row" ]] || fail "the last screen is gone"
expect_row $((label_row + 1)) "rc=0"
shows "読み取り：0｜" || fail "the last answer is gone"
expect_modes_restored
# Only resets to the default colours may come before the shell's text.
shell_row=$(screen_colours | sed -n "$((label_row + 1))p" | sed -E $'s/\e\\[(0|39|49)?m//g')
[[ "$shell_row" == "rc=0" ]] || fail "the shell's row carries colours: $(cat -v <<<"$shell_row")"

# --- Signals at a prompt ---------------------------------------------------
for signal in TERM HUP INT; do
  start_run
  answer "OFF" "OFF"
  type_text "half"
  # Read by the demo before the signal, or the shell would get it after.
  wait_for "入力? half"
  case $signal in
    INT) press C-c ;;
    *) kill -s "$signal" "$(cat "$work/pid")" ;;
  esac
  status=$((128 + $(kill -l "$signal")))
  wait_for "rc=$status"
  prompt_row=$(row_of "入力? half")
  [[ -n "$prompt_row" ]] || fail "SIG$signal: the last screen is gone"
  # The shell's report of the signal, if it makes one, or the status comes next.
  next=$(row $((prompt_row + 1)))
  [[ "$next" == "rc=$status" || "$next" == *Terminated* || "$next" == *Hangup* ]] ||
    fail "SIG$signal: the row below the console holds [$next]"
  expect_modes_restored
done

# --- Ctrl-Z, resume, and Ctrl-D as the end of input --------------------------
start_run
type_text "ab"
# Both letters read by the demo, or the one it has not read yet would go
# to the shell once the demo stops.
wait_until "the typed letters" row_is 10 "入力? ab"
suspend_to_shell "$(cat "$work/pid")"
press "fg" Enter
wait_until "the console drawn again on resume" row_is 10 "入力? ab"
expect_row 3 "  端末コンソールの試験　Ｖｅｒ．３．０"
expect_row 25 "$labels"
answer "c" "abc"
press C-d
wait_for "rc=0"
expect_modes_restored

# --- A small window at start, and a locale that is not UTF-8 ----------------
tm resize-window -t "$pane" -x 70 -y 20
rm -f "$work/pid" "$work/stty.before" "$work/stty.after"
press "clear; LC_ALL=C LANG=C bash $work/run.sh" Enter
wait_until "the demo's pid" test -s "$work/pid"
wait_for "80x25"
tm resize-window -t "$pane" -x 80 -y 25
wait_until "the console once the window is large enough" fresh_prompt
expect_row 3 "  端末コンソールの試験　Ｖｅｒ．３．０"
answer "工事" "工事"
type_text "0"
press Enter
wait_for "rc=0"
expect_modes_restored

# --- Plain mode where the terminal cannot be driven ------------------------
press "clear; TERM=dumb $demo; echo rc=\$?" Enter
wait_until "the plain prompt" fresh_prompt
answer "plain" "plain"
type_text "0"
press Enter
wait_for "rc=0"

# Terminals found unfit only once ncurses has read their entry: one terminfo
# does not know, and an xterm's entry without cursor addressing (compiled
# here). Each falls back to plain mode as dumb does, with not one escape
# sequence written on the way and the terminal's modes as they were.
command -v script >/dev/null || fail "script (util-linux) is needed for this test"
infocmp -x xterm-256color |
  sed -e 's/^xterm-256color|[^,]*,/keihi-nocup|an xterm without cursor addressing,/' \
    -e 's/\bcup=[^,]*, *//' >"$work/nocup.src"
grep -q '^keihi-nocup|' "$work/nocup.src" && ! grep -q '\bcup=' "$work/nocup.src" ||
  fail "no xterm entry without cup was made"
tic -x -o "$work/terminfo" "$work/nocup.src"
printf 'unfit\n0\n' >"$work/unfit.in"
for term in keihi-nocup keihi-unknown-terminal dumb; do
  rm -f "$work/unfit.bytes" "$work/unfit.before" "$work/unfit.after"
  TERMINFO="$work/terminfo" TERM=$term script -q -E never -c \
    "stty -g >'$work/unfit.before'; '$demo'; echo rc=\$?; stty -g >'$work/unfit.after'" \
    "$work/unfit.bytes" <"$work/unfit.in" >/dev/null
  grep -qF "読み取り：unfit｜" "$work/unfit.bytes" || fail "$term: plain mode did not read the line"
  grep -q "rc=0" "$work/unfit.bytes" || fail "$term: the demo did not end well"
  ! grep -q $'\e' "$work/unfit.bytes" || fail "$term: escape sequences before plain mode"
  cmp -s "$work/unfit.before" "$work/unfit.after" ||
    fail "$term: terminal modes changed: $(cat "$work/unfit.before") -> $(cat "$work/unfit.after")"
done

printf 'piped\n0\n' | "$demo" >"$work/plain.out"
! grep -q $'\e' "$work/plain.out" || fail "escape sequences in plain output"
grep -qF "読み取り：piped｜" "$work/plain.out" || fail "plain mode did not echo the line read"

echo "terminal console: all checks passed"
