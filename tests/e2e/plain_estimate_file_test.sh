#!/usr/bin/env bash
# keihi FILE with piped answers: the estimate typed in is saved at every
# change and calculation and is there again when the file is reopened; a
# file never changed is never made; a restart keeps the estimate before it
# as FILE.~1~; a refused file ends the run before anything is drawn; a second
# keihi on the same file is refused while the first runs.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=estimate_lib.sh
source "$(dirname "$0")/estimate_lib.sh"
e2e_begin

readonly NAME='市道１号線\下水道, 第２工区'

# Open a file not made yet, change a field, a category and an amount,
# calculate, go back and quit.
run_file first.out est.toml 1 "\"$NAME\"" 3 2 N 2 12000000 計算 B 0
expect_status "first session" 0
expect_plain_output "first session" first.out
if [[ ! -f est.toml ]]; then fail "est.toml was not made"; fi
expect_value "first session" est.toml projectName "$(printf '%s' "$NAME" | sed 's/[\\"]/\\&/g; s/^/"/; s/$/"/')"
expect_value "first session" est.toml transportCategory 2
expect_value "first session" est.toml directCost 12000000
first_screen=$(result_screen first.out)
if [[ -z $first_screen ]]; then fail "first session: no result screen"; fi

# Reopened: the settings and the menu show the estimate; the same
# calculation gives the same result screen; quitting changes nothing.
cp est.toml saved.toml
run_file second.out est.toml N 計算 Q
expect_status "reopened" 0
page second.out 2 | sed -n 6p >row6.txt
expect_same "project name row when reopened" "  １．工事名称　　$NAME" "$(cat row6.txt)"
page second.out 2 | sed -n 14p >row14.txt
if ! grep -q '区分の番号  2 $' row14.txt; then fail "transport category when reopened: $(cat row14.txt)"; fi
expect_line "direct cost on the menu when reopened" second.out "    ２．直  接  工  事  費          12,000,000."
expect_same "result screen when reopened" "$(head -n 23 <<<"$first_screen")" "$(result_screen second.out | head -n 23)"
if ! cmp -s est.toml saved.toml; then fail "a calculation of the same estimate changed the file"; fi
if compgen -G 'est.toml~*' >/dev/null || compgen -G 'est.toml.~*' >/dev/null; then fail "a backup made without a restart"; fi

# A file opened and left without a change is not made.
run_file untouched.out new.toml N 0
expect_status "no change" 0
if [[ -e new.toml ]]; then fail "new.toml was made without a change"; fi

# A restart: FILE.~1~ holds the estimate before it, FILE the cleared one.
run_file restart.out est.toml C 0
expect_status "restart" 0
if ! cmp -s est.toml.~1~ saved.toml; then fail "est.toml.~1~ does not hold the estimate before the restart"; fi
expect_value "after the restart" est.toml projectName '""'
expect_value "after the restart" est.toml transportCategory 1
expect_value "after the restart" est.toml directCost 0

# A refused file: status 2, the file and line named, nothing drawn.
printf 'projectName = "x"\ndirectCots = 5\n' >typo.toml
cp typo.toml typo.before
run_file typo.out typo.toml 0
expect_status "a file with an unknown key" 2
if [[ -s typo.out ]]; then fail "something was drawn for a refused file: $(head -c 80 typo.out)"; fi
if ! grep -q '^keihi: typo\.toml:2: directCots' typo.out.err; then
  fail "refusal message: '$(cat typo.out.err)', expected 'keihi: typo.toml:2: directCots...'"
fi
if ! cmp -s typo.toml typo.before; then fail "the refused file was changed"; fi

# A second keihi on the same file is refused while the first runs.
start_fed . held.out "$KEIHI" est.toml
wait_asked "$SETTINGS_PROMPT" 1
: >empty.in
run_args second_instance.out empty.in est.toml
expect_status "a second keihi on the same file" 2
if ! grep -q '^keihi: est\.toml: ' second_instance.out.err; then
  fail "second instance message: '$(cat second_instance.out.err)'"
fi
if [[ -s second_instance.out ]]; then fail "the second keihi drew: $(head -c 80 second_instance.out)"; fi
feed 1 "held"
wait_asked "$SETTINGS_PROMPT" 2
feed 0
end_fed
expect_status "the first keihi" 0
expect_value "the first keihi's change" est.toml projectName '"held"'
# Once the first has ended, the file opens again.
run_file after.out est.toml 0
expect_status "after the first keihi ended" 0

e2e_end
