#!/usr/bin/env bash
# The cover sheet on the real program: an estimate file with header keys
# and a tax rate prints its cover sheet and then its report, byte for byte
# the golden pages of tests/data, as one report (one status line, one PDF
# of two pages), by `keihi print` and through the screens alike, under each
# Japanese locale; an estimate without them prints the report alone, and
# --cover adds the sheet to it, dated today.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=estimate_lib.sh
source "$(dirname "$0")/estimate_lib.sh"
DATA=$(realpath "$(dirname "$0")/../data")
readonly DATA
e2e_begin

if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
  echo "SKIP: no ja_JP.UTF-8 locale for the era dates (scripts/install-deps.sh test)"
  exit 77
fi

# The estimate of tests/output/cover_sheet_test.cc's first case (and of the
# golden report report_b4_open_cut_minimums.prn).
cat >header.toml <<'TOML'
projectName = "市道１号線下水道管渠布設工事（第２工区）"
projectNumber = "第R1-下-0012号"
client = "○○市上下水道局長"
location = "○○市本町三丁目地内"
periodStart = 2019-04-01
periodEnd = "令和2年3月31日"
preparedOn = 2019-05-01
preparedBy = "下水道課 積算 太郎"
revision = 2
consumptionTaxRate = 10
baseCategory = 1
transportCategory = 1
safetyCategory = 1
environmentCategory = 2
directCost = 25000000
secondaryProductsCost = 35800000
builtUpTransport = 100000
builtUpPreparation = 50000
builtUpTechnicalManagement = 80000
temporaryWorksCost = 1000000
servicesCost = 2814001
builtUpSafety = 5533000
builtUpEnvironment = 120000
TOML
cat "$DATA/cover_b4_revision_tax.prn" "$DATA/report_b4_open_cut_minimums.prn" >golden.prn

# The printer files in DIR, named after their estimate.
printer_files() { (cd "$1" && LC_ALL=C ls -1 -- *.prn 2>/dev/null); }

# expect_cover_and_report WHAT DIR: DIR holds one .prn file of the golden
# bytes and one PDF of two pages.
expect_cover_and_report() {
  local what=$1 dir=$2 prn pdfs
  mapfile -t prn < <(printer_files "$dir")
  if ((${#prn[@]} != 1)); then
    fail "$what: expected one printer file, got: ${prn[*]:-none}"
    return
  fi
  if ! cmp -s golden.prn "$dir/${prn[0]}"; then
    fail "$what: the printer file is not the cover sheet and the report: $(cmp golden.prn "$dir/${prn[0]}")"
  fi
  mapfile -t pdfs < <(cd "$dir" && ls -1 -- *.pdf 2>/dev/null)
  if ((${#pdfs[@]} != 1)); then
    fail "$what: expected one PDF, got: ${pdfs[*]:-none}"
  elif command -v pdfinfo >/dev/null && ! pdfinfo "$dir/${pdfs[0]}" | grep -qx 'Pages: *2'; then
    fail "$what: the PDF is not of two pages: $(pdfinfo "$dir/${pdfs[0]}" | grep Pages)"
  fi
}

for loc in C.UTF-8 ja_JP.UTF-8 ja_JP.eucJP; do
  if ! locale -a 2>/dev/null | grep -qix "$(sed 's/UTF-8/utf8/; s/eucJP/eucjp/' <<<"$loc")"; then
    echo "locale $loc is missing here: its case is left out"
    continue
  fi
  mkdir "print-$loc"
  (cd "print-$loc" && LC_ALL=$loc timeout "$E2E_TIMEOUT" "$KEIHI" print ../header.toml >../print.out 2>&1)
  RC=$?
  expect_status "print under $loc" 0
  expect_cover_and_report "print under $loc" "print-$loc"
  if (($(wc -l <print.out) != 1)); then fail "print under $loc: expected one status line: $(cat print.out)"; fi
done

# The screens print the same two pages for the file: no question is new.
mkdir screens
cp header.toml screens/est.toml
answers N 計算 Y 1 1 Y >screens.in
(cd screens && timeout "$E2E_TIMEOUT" "$KEIHI" est.toml <../screens.in >../screens.out 2>&1)
RC=$?
expect_status "the screens" 0
expect_cover_and_report "the screens" screens
expect_value "the screens keep the header as written" screens/est.toml periodEnd '"令和2年3月31日"'

# Without header keys: the report alone; --cover adds the sheet, dated today.
grep -Ev '^(projectNumber|client|location|period|prepared|revision|consumptionTaxRate)' header.toml >bare.toml
mkdir bare forced
(cd bare && timeout "$E2E_TIMEOUT" "$KEIHI" print ../bare.toml >/dev/null 2>&1)
mapfile -t prn < <(printer_files bare)
if ! cmp -s "$DATA/report_b4_open_cut_minimums.prn" "bare/${prn[0]:-none}"; then
  fail "an estimate without header keys printed more than its report"
fi
# The era year as the locale's table gives it (date(1) pads it with a
# zero); the day before the run or after it, should midnight come between.
before="$(date +%-m)月$(date +%-d)日"
(cd forced && timeout "$E2E_TIMEOUT" "$KEIHI" print --cover --text ../bare.toml >../forced.txt 2>&1)
RC=$?
today="令和[1-9][0-9]*年($before|$(date +%-m)月$(date +%-d)日)"
expect_status "print --cover" 0
if (($(pages forced.txt) != 2)); then fail "print --cover: expected two pages, got $(pages forced.txt)"; fi
if ! page forced.txt 0 | grep -qxE "    作 成 日　$today"; then
  fail "print --cover: the sheet is not dated $today: $(page forced.txt 0 | grep '作 成 日')"
fi
if ! page forced.txt 0 | grep -qx "    設計区分　"; then fail "print --cover: a 設計区分 without a revision"; fi

e2e_end
