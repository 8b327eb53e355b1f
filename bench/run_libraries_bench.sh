#!/usr/bin/env bash
# The shared libraries a built keihi maps (LD_DEBUG=libs, one "calling init"
# per library): in a plain-mode session to the result screen that prints
# nothing (all that is mapped before a first report), in the same session
# with one report, and for `keihi calc` over a small CSV. Says which
# of them belong to the PDF stack or to curses. Figures only.
# Usage: bench/run_libraries_bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/built_lib.sh
source bench/built_lib.sh
build=${1:-build}
keihi=$(realpath "$build/keihi")
require_built "$keihi"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/keihi-libraries-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

pdf_stack='cairo|pango|harfbuzz|fontconfig|freetype|glib|gobject|gio|pixman|png|X11|xcb|Xrender|Xext|expat|fribidi|thai|datrie|graphite|brotli|bz2'
curses='ncurses|tinfo'

# Prints one row: what, how many libraries, and those of the two stacks.
count() {
  local what=$1 log=$2 libs pdf cur
  libs=$(grep -o 'calling init: .*' "$log" | sort -u | sed 's|.*/||')
  pdf=$(grep -cE "$pdf_stack" <<<"$libs" || true)
  cur=$(grep -E "$curses" <<<"$libs" | tr '\n' ' ' || true)
  printf '  %-50s %3d libraries; PDF stack %d; curses %s\n' "$what" "$(grep -c . <<<"$libs")" \
    "$pdf" "${cur:-none}"
}

run_plain() {  # answers, log
  (cd "$scratch" && printf %b "$1" | LANG=C.UTF-8 LD_DEBUG=libs LD_DEBUG_OUTPUT="$2" "$keihi" >/dev/null)
  cat "$2".* >"$2" && rm -f "$2".*
}

echo "libraries mapped (LD_DEBUG=libs)"
run_plain 'N\n2\n12000000\n計算\nN\nQ\n' "$scratch/no-report"
count "session to the result screen, no report" "$scratch/no-report"
run_plain 'N\n2\n12000000\n計算\nY\n1\n1\nQ\n' "$scratch/report"
count "the same session with one report (B4)" "$scratch/report"
# keihi calc over a CSV of two estimates, one with a Japanese name (the
# Shift-JIS check of names), as a script would run it.
printf 'projectName,directCost\n工事,12000000\nplain,35000000\n' >"$scratch/estimates.csv"
LD_DEBUG=libs LD_DEBUG_OUTPUT="$scratch/calc" "$keihi" calc "$scratch/estimates.csv" >/dev/null 2>&1 </dev/null
cat "$scratch"/calc.* >"$scratch/calc"
count "keihi calc on a CSV of two estimates" "$scratch/calc"
