#!/usr/bin/env bash
# The help pages and the usage errors speak the locale's language:
# Japanese under a ja_JP locale (LC_ALL, LC_MESSAGES or LANG, in that
# order, as the C library takes them; in EUC-JP under ja_JP.eucJP), English
# otherwise. Whatever the locale, the refusal reasons and the other
# messages of a run are the same bytes: the locale's messages stop at the
# command line.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin
unset LANGUAGE LC_ALL LC_MESSAGES LANG

has_locale() { locale -a 2>/dev/null | grep -qixE "$1"; }
missing=()
has_locale 'ja_JP\.utf-?8' || missing+=(ja_JP.UTF-8)
has_locale 'ja_JP\.euc-?jp' || missing+=(ja_JP.eucJP)

# The rows: the locale variables, the arguments, which stream (out or err),
# the expected exit status and the stream's first line (in UTF-8).
cases=(
  "LANG=C.UTF-8|--help|out|0|usage: keihi [FILE]"
  "LANG=ja_JP.UTF-8|--help|out|0|使い方: keihi [ファイル]"
  "LANG=ja_JP.UTF-8|help print|out|0|使い方: keihi print [--paper B4|A4] [--margin 1..5] [--cover] [--text] [--combine]"
  "LANG=ja_JP.UTF-8|calc -h|out|0|使い方: keihi calc [--format csv|json|xlsx] [--encoding utf-8|utf-8-bom|cp932]"
  "LANG=C.UTF-8 LC_MESSAGES=ja_JP.UTF-8|--help|out|0|使い方: keihi [ファイル]"
  "LANG=ja_JP.UTF-8 LC_MESSAGES=C|--help|out|0|usage: keihi [FILE]"
  "LANG=ja_JP.UTF-8 LC_ALL=C.UTF-8|--help|out|0|usage: keihi [FILE]"
  "LANG=ja_JP.eucJP|--help|out|0|使い方: keihi [ファイル]"
  "LANG=xx_XX.UTF-8|--help|out|0|usage: keihi [FILE]"
  "LANG=C.UTF-8|print|err|2|keihi: print needs at least one FILE"
  "LANG=ja_JP.UTF-8|print|err|2|keihi: print には1つ以上のファイルが必要です"
  "LANG=ja_JP.UTF-8|calc --format xml|err|2|keihi: --format は csv、json か xlsx です（'xml' ではありません）"
  "LANG=ja_JP.eucJP|--bogus|err|2|keihi: '--bogus' というオプションはありません"
  "LANG=ja_JP.UTF-8|help bogus|err|2|keihi: 'bogus' というコマンドはありません"
  "LANG=C.UTF-8|--version|out|0|keihi 1.0"
  "LANG=ja_JP.UTF-8|--version|out|0|keihi 1.0"
)
skipped=()
for row in "${cases[@]}"; do
  IFS='|' read -r vars args stream status expected <<<"$row"
  needs=${vars##*=}
  if [[ " ${missing[*]} " == *" $needs "* || ($vars == *eucJP* && " ${missing[*]} " == *" ja_JP.eucJP "*) ]]; then
    skipped+=("$vars")
    continue
  fi
  read -ra words <<<"$args"
  # shellcheck disable=SC2086
  env $vars "$KEIHI" "${words[@]}" >out 2>err
  RC=$?
  expect_status "$vars keihi $args" "$status"
  first=$(head -n 1 "$stream")
  [[ $vars == *eucJP* ]] && first=$(iconv -f EUC-JP -t UTF-8 <<<"$first")
  expect_same "$vars keihi $args: first line of standard $stream" "$expected" "$first"
  [[ $stream == err ]] && expect_same "$vars keihi $args: nothing on standard output" "" "$(cat out)"
done

# A run's own messages (here a file that is not there, a path through a
# file, an estimate refused, and standard output on a full device, whose
# reason comes from the C library) are the same bytes in every locale.
printf 'directCost = 999\n' >small.toml
printf 'directCost = 12000000\n' >good.toml
for vars in "LANG=C.UTF-8" "LANG=ja_JP.UTF-8" "LC_ALL=ja_JP.UTF-8" "LANG=ja_JP.eucJP"; do
  # shellcheck disable=SC2086
  env $vars "$KEIHI" calc missing.toml small.toml/inner.toml small.toml >/dev/null 2>"run.$vars.err"
  if [[ -w /dev/full ]]; then
    # shellcheck disable=SC2086
    env $vars "$KEIHI" calc good.toml >/dev/full 2>>"run.$vars.err"
  fi
done
for vars in "LANG=ja_JP.UTF-8" "LC_ALL=ja_JP.UTF-8" "LANG=ja_JP.eucJP"; do
  [[ " ${skipped[*]} " == *" $vars "* ]] && continue
  expect_same "$vars: the run's messages as under C.UTF-8" "$(cat run.LANG=C.UTF-8.err)" "$(cat "run.$vars.err")"
done
expect_line "the refusal is Japanese" run.LANG=C.UTF-8.err "keihi: small.toml: directCost: 直接工事費が1,000円未満です"
[[ -w /dev/full ]] && expect_line "a full standard output is said in Japanese" run.LANG=C.UTF-8.err \
  "keihi: 標準出力に書き込めません（空き容量がありません）"

((${#skipped[@]} > 0)) && ((E2E_FAILURES == 0)) && e2e_skip "every other row held; no locale for: ${skipped[*]}"
e2e_end
