#!/usr/bin/env bash
# What keihi calc and keihi print make of what they are given, beyond the
# estimates themselves: option words in either case, every option alike;
# Shift-JIS half-width katakana that happen to be valid UTF-8; and bytes
# that would act on a terminal (ESC, BEL, CR, a line feed) in a file name,
# a CSV header cell, a TOML key or an option's value. Such bytes are shown
# in caret notation wherever they are written (standard error, the records'
# source), never raw, so nothing clears the screen, sets the title or
# forges a line.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

printf 'directCost = 12000000\n' >good.toml
printf 'projectName,directCost\n\xd0\xb0\xce\xb1,12000000\n' >katakana.csv
printf 'projectName,\x1b]0;evil\x07x\n' >header.csv
printf '"a\\u001b[2Jb" = 1\n' >key.toml
cp good.toml $'title\e]0;t\a.toml'
printf 'directCost\n12000000\n' >$'cr\r.csv'

# name | arguments | exit status | a line standard output holds (- none
# looked for; * at the end: and anything after) | what standard error
# says, whole (empty: nothing; * at the end: its first line begins so)
ROWS=(
  "--format=JSON|calc --format=JSON good.toml|0|{\"source\":\"good.toml\",*|"
  "--format CSV|calc --format CSV good.toml|0|source,projectName,*|"
  "--encoding Utf-8|calc --encoding Utf-8 good.toml|0|good.toml,*|"
  "--paper a4|print --text --paper a4 good.toml|0|-|"
  "half-width katakana valid as UTF-8|calc katakana.csv|0|katakana.csv:2,ﾐｰﾎｱ,*|"
  "ESC and BEL in a CSV header cell|calc header.csv|2|-|keihi: header.csv:1: ^[]0;evil^Gx: 知らない列です（使える列: projectName 工事名称、*"
  "ESC in a TOML key|calc key.toml|1|-|keihi: key.toml:1: a^[[2Jb: 知らないキーです"
  "ESC and BEL in a file name, source|calc \$'title\\e]0;t\\a.toml'|0|title^[]0;t^G.toml,*|"
  "CR in a file name, source|calc \$'cr\\r.csv'|0|cr^M.csv:2,*|"
  "ESC and a line feed in a missing file's name|calc \$'no\\e[2J\\nkeihi: forged.toml'|2|-|keihi: no^[[2J^Jkeihi: forged.toml: ファイルがありません"
  "ESC in an option's value|calc --format \$'\\e[2J'|2|-|keihi: --format must be csv, json or xlsx, not '^[[2J'*"
)

for row in "${ROWS[@]}"; do
  IFS='|' read -r name args status out err <<<"$row"
  # The row's arguments are shell words, $'...' among them.
  eval "timeout $E2E_TIMEOUT \"\$KEIHI\" $args" </dev/null >out 2>err
  RC=$?
  expect_status "$name" "$status"
  if [[ $out != - ]] && ! tr -d '\r' <out | grep -qx -- "$(sed 's/[].[\\^$]/\\&/g; s/\*$/.*/' <<<"$out")"; then
    fail "$name: no line '$out' in standard output: $(head -c 300 out | cat -v)"
  fi
  if [[ $err == *'*' ]]; then
    [[ $(head -n 1 err) == "${err%\*}"* ]] || fail "$name: standard error '$(cat -v err)', expected '$err'"
  else
    expect_same "$name: standard error" "$err" "$(cat err)"
  fi
  # No byte that acts on a terminal: ESC, BEL, CR (but the records' CR LF).
  if LC_ALL=C grep -q $'[\e\a\r]' err || LC_ALL=C grep -q $'[\e\a]' out; then
    fail "$name: a control byte was written raw: $(cat -v err | head -3)"
  fi
done

e2e_end
