#!/usr/bin/env bash
# keihi print --jobs N makes the reports' PDFs on N threads: whatever N,
# every run of the table must leave the files of --jobs 1 (the same names,
# the same .prn bytes, each PDF the same bytes but for its creation date),
# the same status lines and refusals in the same order on the two streams,
# and the same exit status. The times in the names are those of each run,
# so they are compared as STAMP. The cases hold what a run on threads could
# get wrong: both papers, cover sheets, refused estimates between printed
# ones, a CSV of many rows with --combine, two CSVs whose PDFs want the same
# names (the second's get -2), standard input.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

# rows ROWS SEED: a generated CSV, both papers and every margin, with
# refused rows among the others (below 1,000 yen, a category out of range).
rows() {
  awk -v rows="$1" -v seed="$2" 'BEGIN {
    srand(seed)
    print "projectName,directCost,baseCategory,transportCategory,safetyCategory,environmentCategory,temporaryWorksCost,paperLayout,topMargin"
    for (i = 1; i <= rows; i++) {
      direct = int(1000 * 10 ^ (rand() * 6.5))
      if (i % 17 == 0) direct = 5
      category = (i % 23 == 0) ? 9 : 1 + i % 3
      name = (i % 3 == 0) ? "\"工区 " i ", 推進\"" : "工事" i
      printf "%s,%d,%d,%d,%d,%d,%d,%d,%d\n", name, direct, category, 1 + int(i / 3) % 3, \
        1 + i % 2, 1 + int(i / 7) % 3, int(direct * rand() / 10), 1 + i % 2, 1 + i % 5
    }
  }'
}

printf 'projectName = "市道１号線 第２工区"\ndirectCost = 25000000\npaperLayout = 1\n' >b4.toml
printf 'projectName = "推進工事"\ndirectCost = 400000000\nbaseCategory = 2\npaperLayout = 2\ntopMargin = 3\n' >a4.toml
printf 'projectName = "少額"\ndirectCost = 999\n' >low.toml
printf 'projectName = "表紙つき"\ndirectCost = 12000000\nclient = "○○市上下水道局長"\nconsumptionTaxRate = 10\n' >header.toml
rows 60 15 >many.csv
mkdir a b
rows 12 16 >a/koku.csv
rows 12 17 >b/koku.csv

# One run per line: what it is, then the arguments of keihi print.
cases=(
  "files of both papers, a refused one between|../b4.toml ../low.toml ../a4.toml ../header.toml"
  "the cover sheet for every estimate on A4|--cover --paper A4 ../b4.toml ../header.toml ../many.csv"
  "a CSV of many rows with refused ones, combined|--combine ../many.csv"
  "two CSVs of one stem, combined with a file|--combine ../a/koku.csv ../low.toml ../b/koku.csv ../a4.toml"
  "a missing file between two estimates|../b4.toml ../missing.toml ../a4.toml"
)

# run DIR JOBS ARGS...: keihi print in DIR (made anew), its standard output
# and error in one file, so that the order of the two shows.
run() {
  local dir=$1 jobs=$2
  shift 2
  mkdir "$dir"
  (cd "$dir" && timeout "$E2E_TIMEOUT" "$KEIHI" print ${jobs:+--jobs "$jobs"} "$@" >../"$dir".both 2>&1)
  echo $? >"$dir".status
}

# stamped FILE: its text with each name's time as STAMP and no creation date.
stamped() { LC_ALL=C sed -E 's/[0-9]{8}-[0-9]{6}/STAMP/g; s/CreationDate \(D:[0-9]+Z\)//' "$1"; }

# named DIR STAMPED: the file of DIR whose name is STAMPED with STAMP for its time.
named() {
  (cd "$1" && LC_ALL=C ls -1A | LC_ALL=C grep -xE "$(LC_ALL=C sed 's/[.]/[.]/g; s/STAMP/[0-9]{8}-[0-9]{6}/' <<<"$2")" | head -n 1)
}

# same_files WHAT ONE MANY: the folders hold the same names, STAMP for the
# times, and each file the same bytes (PDFs but for their creation date).
same_files() {
  local what=$1 one=$2 many=$3 name stamped_name other
  local names_one names_many
  names_one=$(cd "$one" && LC_ALL=C ls -1A | LC_ALL=C sed -E 's/[0-9]{8}-[0-9]{6}/STAMP/g' | LC_ALL=C sort)
  names_many=$(cd "$many" && LC_ALL=C ls -1A | LC_ALL=C sed -E 's/[0-9]{8}-[0-9]{6}/STAMP/g' | LC_ALL=C sort)
  if [[ $names_one != "$names_many" ]]; then
    fail "$what: other files: $(diff <(echo "$names_one") <(echo "$names_many") | tr '\n' ' ')"
    return
  fi
  [[ -n $names_one ]] || fail "$what: no files at all"
  while read -r stamped_name; do
    name=$(named "$one" "$stamped_name")
    other=$(named "$many" "$stamped_name")
    case $stamped_name in
      *.pdf) cmp -s <(stamped "$one/$name") <(stamped "$many/$other") ||
        fail "$what: $name differs from $other" ;;
      *) cmp -s "$one/$name" "$many/$other" || fail "$what: $name differs from $other" ;;
    esac
  done <<<"$names_one"
}

n=0
for entry in "${cases[@]}"; do
  what=${entry%%|*}
  read -r -a args <<<"${entry#*|}"
  n=$((n + 1))
  run "one$n" 1 "${args[@]}"
  [[ -s one$n.both ]] || fail "$what: --jobs 1 said nothing"
  for jobs in 8 3 ""; do
    run "many$n-$jobs" "$jobs" "${args[@]}"
    label="$what, --jobs ${jobs:-(default)}"
    [[ $(cat "one$n.status") == $(cat "many$n-$jobs.status") ]] ||
      fail "$label: exit status $(cat "many$n-$jobs.status"), --jobs 1 gave $(cat "one$n.status")"
    cmp -s <(stamped "one$n.both") <(stamped "many$n-$jobs.both") ||
      fail "$label: the status lines and refusals differ: $(diff <(stamped "one$n.both") <(stamped "many$n-$jobs.both") | head -n 6 | tr '\n' '|')"
    same_files "$label" "one$n" "many$n-$jobs"
  done
done

# What the table must have met: the suffix of a PDF name taken in the run,
# a combined PDF, refusals and two-page reports.
grep -q 'koku-STAMP-L2-2.pdf' <(stamped one4.both) || fail "two CSVs of one stem: no -2 PDF: $(head -n 3 one4.both)"
grep -q 'まとめたPDF: many-STAMP.pdf' <(stamped one3.both) || fail "no combined PDF: $(tail -n 1 one3.both)"
grep -q '^keihi: ../low.toml: ' one1.both || fail "the refused estimate was not refused"
if command -v pdfinfo >/dev/null; then
  expect_pdf "a report made on a thread" "many3-8/$(named many3-8 many-STAMP-L3.pdf)" portrait
  expect_pdf "a report made on a thread" "many3-8/$(named many3-8 many-STAMP-L2.pdf)" landscape
  pages=$(pdfinfo "many3-8/$(named many3-8 many-STAMP.pdf)" | sed -nE 's/^Pages: +//p')
  printed=$(grep -c '印刷先:' one3.both)
  [[ $pages == "$printed" ]] || fail "the combined PDF of --jobs 8 has $pages pages for $printed reports"
  grep -q '^Pages: *2$' <(pdfinfo "many1-8/$(named many1-8 header-STAMP-1.pdf)") ||
    fail "the cover sheet's report is not two pages"
fi

# Standard input, and the status lines of a run of many rows written as
# they come: in input order whatever N.
mkdir stdin1 stdin8
(cd stdin1 && timeout "$E2E_TIMEOUT" "$KEIHI" print --jobs 1 - <../many.csv >../stdin1.out 2>&1)
(cd stdin8 && timeout "$E2E_TIMEOUT" "$KEIHI" print --jobs 8 - <../many.csv >../stdin8.out 2>&1)
cmp -s <(stamped stdin1.out) <(stamped stdin8.out) || fail "standard input: the status lines differ"
same_files "standard input" stdin1 stdin8
grep -q '^stdin:2: 印刷先: stdin-' stdin8.out || fail "standard input: no status line of stdin:2: $(head -n 1 stdin8.out)"

# An ending signal while reports are under way on the threads: the run
# ends by it once the report being written is whole, and leaves only whole
# files: the .prn holds exactly the reports of the status lines, each of
# those has its PDF, complete, and no other PDF or temporary is left.
rows 2000 18 | awk -F, 'NR == 1 || $2 >= 1000' >signal.csv
mkdir signal
(cd signal && exec "$KEIHI" print --jobs 8 ../signal.csv >../signal.out 2>/dev/null) &
pid=$!
has_status_lines() { [[ $(grep -c '印刷先:' signal.out 2>/dev/null) -ge 3 ]]; }
wait_until_within "the first status lines" "$E2E_TIMEOUT" has_status_lines
kill -TERM "$pid" 2>/dev/null
wait "$pid"
RC=$?
expect_status "print --jobs 8 ended by SIGTERM" 143
printed=$(grep -c '印刷先:' signal.out)
((printed < 1900)) || fail "the signal came after the run: $printed reports printed"
prn=$(cd signal && ls -1 -- *.prn)
# Both papers: at least the lines of an A4 report each.
expect_reports "the reports before the signal" "signal/$prn" "$printed" "$(report_lines A4)+"
listed=$(sed -nE 's/.*、(signal-[0-9]{8}-[0-9]{6}-L[0-9]+\.pdf)$/\1/p' signal.out | LC_ALL=C sort)
found=$(cd signal && ls -1 -- *.pdf | LC_ALL=C sort)
[[ $(wc -l <<<"$listed") == "$printed" ]] || fail "a status line without its PDF: $(grep -v '.pdf$' signal.out | head -n 2)"
[[ $listed == "$found" ]] || fail "PDFs other than those of the status lines: $(diff <(echo "$listed") <(echo "$found") | head -n 4 | tr '\n' ' ')"
while read -r name; do
  [[ $(tail -c 7 "signal/$name" | tr -d '\r\n') == *%%EOF ]] || fail "$name is not complete"
done <<<"$found"
others=$(cd signal && ls -1A | grep -vE '\.(prn|pdf)$')
[[ -z $others ]] || fail "left behind: $others"

for bad in 0 x 257; do
  timeout "$E2E_TIMEOUT" "$KEIHI" print --jobs "$bad" b4.toml >/dev/null 2>bad.err
  RC=$?
  expect_status "print --jobs '$bad'" 2
  grep -q -- '--jobs' bad.err || fail "print --jobs '$bad': the usage error does not name --jobs"
done
e2e_end
