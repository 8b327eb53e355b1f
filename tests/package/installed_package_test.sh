#!/usr/bin/env bash
# The Debian package, unpacked into a root of this test's own (dpkg -x) and
# used as installed: no file writable by others, the program's own files
# where it finds them from its installed place (also through a symlink),
# calc (CSV and a workbook) and print on an estimate, the help in Japanese
# and in English, the manual pages, the completion, and the screens in a
# terminal to their first prompt.
# Usage: tests/package/installed_package_test.sh PACKAGE.deb|FOLDER
# (a FOLDER holding one keihi_*.deb, as scripts/package.sh leaves it).
set -uo pipefail
deb=${1:?usage: $0 PACKAGE.deb|FOLDER}
if [[ -d $deb ]]; then
  debs=("$deb"/keihi_*.deb)
  [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: no one keihi_*.deb in $deb"; exit 1; }
  deb=${debs[0]}
fi
deb=$(realpath "$deb")
here=$(cd "$(dirname "$0")" && pwd)
e2e=$here/../e2e
# The pane's test helpers; they make $work (removed at exit) and the tmux
# server of this test's own.
export KEIHI=/nonexistent
# shellcheck source=../e2e/tmux_lib.sh
source "$e2e/tmux_lib.sh"
root=$work/root
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x $deb"; exit 1; }
keihi=$root/usr/bin/keihi
KEIHI=$keihi
# shellcheck source=../e2e/keihi_tmux_lib.sh
source "$e2e/keihi_tmux_lib.sh"

failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAIL: $what" >&2
    failures=$((failures + 1))
  fi
}
has_locale() { locale -a 2>/dev/null | grep -qixE "$1"; }

writable=$(find "$root" -perm /o+w ! -type l)
check "nothing installed is writable by others${writable:+: $writable}" test -z "$writable"
owners=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
check "every file of the package belongs to root${owners:+: $owners}" test -z "$owners"
# The maintainer scripts, if any, only run ldconfig (CPack's, for the
# module below /usr/lib).
mkdir -p "$work/control"
dpkg-deb -e "$deb" "$work/control"
members=$(cd "$work/control" && ls | grep -vxE 'control|md5sums|postinst|postrm')
check "no maintainer script but postinst and postrm${members:+: $members}" test -z "$members"
surprises=$(cat "$work/control"/post* 2>/dev/null |
  grep -vxE '#!/bin/sh|set -e|if \[ "\$1" = "(configure|remove)" \]; then|\s*ldconfig|fi|')
check "the maintainer scripts do nothing but ldconfig${surprises:+: $surprises}" test -z "$surprises"

version=$(dpkg-deb -f "$deb" Version)
check "keihi --version says the package's version $version" \
  test "$("$keihi" --version)" = "keihi $version"
check "the package depends on the report's font" \
  bash -c 'dpkg-deb -f "$1" Depends | grep -q "fonts-ipafont-gothic"' _ "$deb"
check "the package depends on the workbooks' libraries, which the program loads by name" \
  bash -c 'dpkg-deb -f "$1" Depends | grep -qE "(^|, )libisal2(,|$)" && dpkg-deb -f "$1" Depends | grep -qE "(^|, )zlib1g(,|$)"' _ "$deb"
check "the package recommends the locales of the era dates" \
  bash -c 'dpkg-deb -f "$1" Recommends | grep -qx "locales-all | locales"' _ "$deb"

# calc on the examples the package holds: the estimate file and the CSV.
examples=$root/usr/share/doc/keihi/examples
mkdir -p "$work/out"
calc=$(cd "$work/out" && "$keihi" calc "$examples/open-cut.toml" "$examples/estimates.csv")
status=$?
check "keihi calc on the examples ends with 0" test "$status" -eq 0
check "keihi calc writes the header and a record for each example" test "$(wc -l <<<"$calc")" -eq 4
check "the first record is the estimate file's" \
  bash -c '[[ $1 == "$2/open-cut.toml,市道１号線 第２工区,1,1,2,2,12000000,"* ]]' _ "$(sed -n 2p <<<"$calc")" "$examples"
check "the last record is the CSV's second row" \
  bash -c '[[ $1 == "$2/estimates.csv:3,推進工事,1,2,2,2,35000000,"* ]]' _ "$(sed -n 4p <<<"$calc")" "$examples"
# A workbook of the same: its libraries come by name, as installed.
(cd "$work/out" && "$keihi" calc --format xlsx -o examples.xlsx "$examples/estimates.csv")
status=$?
check "keihi calc --format xlsx on the CSV ends with 0" test "$status" -eq 0
check "the workbook is a whole zip file" unzip -tqq "$work/out/examples.xlsx"
cp "$examples/open-cut.toml" "$work/estimate.toml"

# print, by the program and by a symlink to it in a folder of its own: the
# module is found from the program's installed place, never from the link's
# folder or the current one.
mkdir -p "$work/links"
ln -s "$keihi" "$work/links/keihi"
for program in "$keihi" "$work/links/keihi"; do
  dir=$(mktemp -d "$work/print.XXXXXX")
  status_line=$(cd "$dir" && "$program" print --paper A4 ../estimate.toml)
  check "print by $program names the .prn and the PDF: $status_line" \
    bash -c '[[ $1 =~ ^\.\./estimate\.toml:\ 印刷先:\ estimate-[0-9]{8}-[0-9]{6}\.prn、estimate-[0-9]{8}-[0-9]{6}-1\.pdf$ ]]' _ "$status_line"
  pdf=("$dir"/*.pdf)
  check "print by $program makes a PDF of the report" \
    bash -c 'pdftotext -layout "$1" - | grep -q "市道１号線 第２工区"' _ "${pdf[0]}"
done

check "the English help outside a Japanese locale" \
  bash -c 'LC_ALL=C.UTF-8 "$1" --help | grep -q "^usage: keihi \[FILE\]"' _ "$keihi"
if has_locale 'ja_JP\.utf-?8'; then
  check "the Japanese help under ja_JP.UTF-8" \
    bash -c 'LC_ALL= LANG=ja_JP.UTF-8 "$1" help calc | grep -q "^使い方: keihi calc"' _ "$keihi"
  check "a usage error in Japanese under ja_JP.UTF-8" \
    bash -c 'LC_ALL= LANG=ja_JP.UTF-8 "$1" print 2>&1 >/dev/null | grep -q "^keihi: print には1つ以上のファイルが必要です"' _ "$keihi"
else
  echo "skipped: the Japanese help (no ja_JP.UTF-8 locale here)"
fi

# man finds the page of the locale's language in the installed tree.
check "man keihi shows the English page" \
  bash -c 'MANPATH="$1" LC_ALL=C.UTF-8 MANWIDTH=80 man keihi 2>/dev/null | grep -q "^NAME"' _ "$root/usr/share/man"
if has_locale 'ja_JP\.utf-?8'; then
  check "man keihi under ja_JP.UTF-8 shows the Japanese page" \
    bash -c 'MANPATH="$1" LC_ALL= LANG=ja_JP.UTF-8 MANWIDTH=80 man keihi 2>/dev/null | grep -q "^名前"' _ "$root/usr/share/man"
fi
check "the bash completion completes the commands" \
  bash -c 'source /usr/share/bash-completion/bash_completion && source "$1" &&
    COMP_WORDS=(keihi ca) COMP_CWORD=1 COMP_LINE="keihi ca" COMP_POINT=8 && _keihi keihi ca keihi &&
    [[ " ${COMPREPLY[*]} " == *" calc "* ]]' _ "$root/usr/share/bash-completion/completions/keihi"

# The screens, in a terminal of 80x25, to the settings screen's prompt.
start_shell
start_keihi
check "the screens reach the settings prompt" at_prompt "$SETTINGS_PROMPT"
press Q Enter 2>/dev/null || true

if ((failures > 0)); then
  echo "installed package: $failures checks failed" >&2
  exit 1
fi
echo "installed package: every check held"
