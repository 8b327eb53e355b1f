#!/usr/bin/env bash
# The translations of the command line's messages (po/LANG.po, from the
# N_() and translate() texts of the sources) and of the manual
# (po/man/LANG.po, from man/keihi.1 by po4a).
#   scripts/translations.sh update   brings every .po up to date with the
#                                    sources: new texts come in untranslated,
#                                    changed ones as fuzzy
#   scripts/translations.sh check    lists every text that is untranslated
#                                    or fuzzy (or missing) and exits 1 if any
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
mode=${1:-}
[[ $mode == update || $mode == check ]] || { echo "usage: $0 update|check" >&2; exit 2; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/keihi-translations.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Every C++ source outside the tests and the build folders.
mapfile -t sources < <(find . \( -path './build*' -o -path ./tests -o -path ./fuzz -o -path ./bench \
  -o -path './.*' \) -prune -o \( -name '*.cc' -o -name '*.h' \) -print | sort)
xgettext --language=C++ --from-code=UTF-8 --keyword=N_ --keyword=translate \
  --keyword=translateWith --flag=translateWith:1:c-format --package-name=keihi \
  --no-location --sort-output -o "$scratch/keihi.pot" "${sources[@]}"

status=0
# check_po PO: the texts of PO that the sources' (merged) catalog lacks.
check_po() {
  local merged=$1 name=$2
  local untranslated fuzzy
  untranslated=$(msgattrib --untranslated --no-obsolete --no-wrap "$merged" | sed -n 's/^msgid "\(..*\)"$/\1/p; s/^"\(.*\)"$/  \1/p' | head -n 40)
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete --no-wrap "$merged" | sed -n 's/^msgid "\(..*\)"$/\1/p' | head -n 40)
  if [[ -n $untranslated || -n $fuzzy ]]; then
    echo "translations: $name lacks a translation of:"
    [[ -n $untranslated ]] && printf '  untranslated: %s\n' "$untranslated"
    [[ -n $fuzzy ]] && printf '  changed (fuzzy): %s\n' "$fuzzy"
    echo "  (bash scripts/translations.sh update, then translate those entries in $name)"
    status=1
  fi
}

for po in po/*.po; do
  if [[ $mode == update ]]; then
    msgmerge --quiet --update --backup=none --no-location "$po" "$scratch/keihi.pot"
  else
    msgmerge --quiet --no-location -o "$scratch/merged.po" "$po" "$scratch/keihi.pot"
    check_po "$scratch/merged.po" "$po"
  fi
done

for po in po/man/*.po; do
  if [[ $mode == update ]]; then
    po4a-updatepo --format man --master man/keihi.1 --master-charset UTF-8 \
      --po "$po" --msgmerge-opt --no-location >/dev/null
  else
    cp "$po" "$scratch/man.po"
    po4a-updatepo --format man --master man/keihi.1 --master-charset UTF-8 \
      --po "$scratch/man.po" >/dev/null 2>&1
    check_po "$scratch/man.po" "$po"
  fi
done
exit "$status"
