#!/usr/bin/env bash
# The bash completion of completion/keihi, run by bash-completion as the
# shell runs it after Tab, in a folder of this test's own holding an
# estimate file, a CSV, another file and a folder: commands, each
# command's options, their values, and the files each command takes.
set -uo pipefail
export LC_ALL=C.UTF-8
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
completions=/usr/share/bash-completion/bash_completion
if [[ ! -r $completions ]]; then
  echo "SKIP: bash-completion is not installed ($completions)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/keihi-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch 第2工区.toml estimates.csv notes.txt
mkdir folder

# complete LINE: the words bash would offer at the end of LINE, sorted, one
# line. The line is split into words as readline splits it (at blanks, and
# "=" a word of its own).
complete_line() {
  bash --noprofile --norc -c '
    source "$1" && source "$2" || exit 1
    line=$3
    read -ra COMP_WORDS <<<"${line//=/ = }"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line COMP_POINT=${#line}
    _keihi keihi "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
    _ "$completions" "$source_dir/completion/keihi" "$1"
}

failures=0
while IFS='|' read -r line expected; do
  [[ -z $line ]] && continue
  got=$(complete_line "$line")
  if [[ "$got" != "$expected" ]]; then
    echo "FAIL: '$line<Tab>' offers [$got], expected [$expected]" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
keihi |calc compare folder help print serve 第2工区.toml 
keihi c|calc compare 
keihi -|--help --version -V -h 
keihi --v|--version 
keihi 第|第2工区.toml 
keihi calc |estimates.csv folder 第2工区.toml 
keihi calc --|--encoding --format --header --help --jobs --output 
keihi calc --format |csv json xlsx 
keihi calc --format=j|json 
keihi calc --encoding |cp932 utf-8 utf-8-bom 
keihi calc x.csv --encoding c|cp932 
keihi calc --header |en ja 
keihi print -|--combine --cover --help --jobs --margin --paper --text -h 
keihi print --paper |A4 B4 
keihi print --paper=A|A4 
keihi print --margin |1 2 3 4 5 
keihi compare -|--format --help --output --paper --pdf -h -o 
keihi compare --format |csv json text xlsx 
keihi compare -o |estimates.csv folder notes.txt 第2工区.toml 
keihi compare --paper |A4 B4 
keihi print a.toml |estimates.csv folder 第2工区.toml 
keihi help |calc compare print serve 
keihi serve -|--allow-host --help --listen --root --timeout -h 
keihi serve --root |folder 
keihi serve |
keihi help calc |
keihi folder/|
CASES
((failures == 0)) || exit 1
echo "every completion as expected"
