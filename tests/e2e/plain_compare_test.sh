#!/usr/bin/env bash
# keihi compare on the real program: two estimate files (and rows of a CSV
# given as FILE:LINE) compared as text, CSV and JSON, the same estimate with
# itself, and --pdf a page through the PDF module, never over a file that
# is there; a missing row or a refused estimate is status 1, a usage error 2.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=estimate_lib.sh
source "$(dirname "$0")/estimate_lib.sh"
e2e_begin

cat >before.toml <<'TOML'
projectName = "市道１号線 第２工区"
revision = 0
consumptionTaxRate = 10
directCost = 12000000
TOML
cat >after.toml <<'TOML'
projectName = "市道１号線 第２工区"
revision = 1
consumptionTaxRate = 10
transportCategory = 2
directCost = 11000000
TOML
printf '%s\r\n' "projectName,directCost,transportCategory" "一,12000000,1" "二,11000000,2" >rows.csv

run_args text.out /dev/null compare before.toml after.toml
expect_status "compare" 0
expect_line "the title" text.out "増減表（第1回変更）"
if ! grep -qE '^直接工事費 +12,000,000 +11,000,000 +▲1,000,000$' text.out; then
  fail "the direct cost's row: $(grep '^直接工事費' text.out)"
fi
if ! grep -qE '^  共通運搬費区分 +1 → 2$' text.out; then fail "the changed category is not listed: $(cat text.out)"; fi
if ! grep -qE '^請負工事費 ' text.out; then fail "no 請負工事費 row"; fi

run_args same.out /dev/null compare before.toml before.toml
expect_status "compare with itself" 0
if grep -q '▲' same.out || ! grep -qx '  入力の違いはありません' same.out; then
  fail "an estimate compared with itself differs: $(cat same.out)"
fi
if grep -E '^[^ ].* [0-9,▲]+$' same.out | grep -vE ' 0$' | grep -qv '^当初\|^変更\|^増減'; then
  fail "a 増減 that is not 0: $(grep -E '^[^ ].* [0-9,▲]+$' same.out | grep -vE ' 0$' | head -3)"
fi

# Rows of a CSV by their lines, in CSV and JSON.
run_args rows.out /dev/null compare --format csv rows.csv:2 rows.csv:3
expect_status "compare CSV rows" 0
expect_line "the CSV header" rows.out $'kind,name,label,before,after,difference,beforeLimitApplied,afterLimitApplied\r'
expect_line "the direct cost's record" rows.out $'figure,directCost,直接工事費,12000000,11000000,-1000000,,\r'
run_args json.out /dev/null compare --format json before.toml rows.csv:3
expect_status "compare --format json" 0
if ! /usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["after"]["source"]=="rows.csv:3", d["after"]; assert d["figures"][0]["difference"]==-1000000' json.out; then
  fail "the JSON record: $(head -c 300 json.out)"
fi

# The page: a PDF in the current folder, a second one beside it.
mkdir pdf
(cd pdf && timeout "$E2E_TIMEOUT" "$KEIHI" compare --pdf --paper A4 ../before.toml ../after.toml >../pdf.out 2>&1 &&
  timeout "$E2E_TIMEOUT" "$KEIHI" compare --pdf ../before.toml ../after.toml >>../pdf.out 2>&1)
RC=$?
expect_status "compare --pdf" 0
mapfile -t pdfs < <(cd pdf && ls -1)
if ((${#pdfs[@]} != 2)); then
  fail "expected two PDFs, got: ${pdfs[*]:-none}"
else
  expect_line "the status line" pdf.out "    印刷先: ${pdfs[0]}"
  # Named after the AFTER estimate's file, as its report files are.
  for name in "${pdfs[@]}"; do
    [[ $name == after-[0-9]*-[0-9]*-compare*.pdf ]] || fail "a PDF not named after after.toml: $name"
  done
  if command -v pdftotext >/dev/null; then
    pdftotext -layout "pdf/${pdfs[0]}" page.txt
    if ! grep -q '増減表（第1回変更）' page.txt || ! grep -q '▲1,000,000' page.txt; then
      fail "the PDF page does not read as the table: $(head -5 page.txt)"
    fi
    if ! pdfinfo "pdf/${pdfs[0]}" | grep -qx 'Pages: *1'; then fail "the PDF is not one page"; fi
    if ! pdfinfo "pdf/${pdfs[0]}" | grep -qx 'Title: *after 増減表'; then
      fail "the PDF's title: $(pdfinfo "pdf/${pdfs[0]}" | grep Title)"
    fi
  fi
fi

# Refusals.
run_args missing.out /dev/null compare before.toml rows.csv:9
expect_status "a row that is not there" 1
expect_same "its reason" "keihi: rows.csv:9: その行に見積がありません" "$(cat missing.out.err)"
printf 'directCost = 999\n' >low.toml
run_args low.out /dev/null compare before.toml low.toml
expect_status "a refused estimate" 1
if [[ -s low.out ]]; then fail "a refused estimate still gave a table: $(head -3 low.out)"; fi
run_args usage.out /dev/null compare before.toml
expect_status "one estimate" 2
run_args format.out /dev/null compare --format xml before.toml after.toml
expect_status "an unknown format" 2

e2e_end
