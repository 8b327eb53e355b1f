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

# The workbook: every cell read back as the CSV of the same pair has it,
# under Japanese headings, amounts as numbers in their formats, the limit
# flags as ✓; written whole into place, with nothing left beside it.
python=/usr/bin/python3
if "$python" -c 'import openpyxl' 2>/dev/null; then
  mkdir book
  for pair in "before.toml after.toml 当初" "rows.csv:2 rows.csv:3 当初" "after.toml before.toml 前回"; do
    read -r one two heading <<<"$pair"
    run_args book.csv /dev/null compare --format csv "$one" "$two"
    expect_status "compare --format csv $one $two" 0
    run_args book.out /dev/null compare --format xlsx -o book/増減.xlsx "$one" "$two"
    expect_status "compare --format xlsx $one $two" 0
    if [[ -s book.out ]]; then fail "the workbook went to standard output too: $(head -c 200 book.out)"; fi
    mapfile -t left < <(cd book && ls -1A)
    [[ ${left[*]} == 増減.xlsx ]] || fail "beside the workbook: ${left[*]}"
    if ! "$python" - book/増減.xlsx book.csv "$heading" <<'PY'; then
import csv, sys, unicodedata
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
assert book.sheetnames == ["増減"], book.sheetnames
sheet = book["増減"]
assert sheet.freeze_panes == "A2", sheet.freeze_panes
with open(sys.argv[2], newline="", encoding="utf-8") as f:
    records = list(csv.reader(f))
before = sys.argv[3]
headings = ["区分", "項目", "項目名", before, "変更", "増減", before + "限度額適用", "変更限度額適用"]
rows = [[c.value for c in row] for row in sheet.iter_rows(min_row=1, max_col=8)]
assert rows[0] == headings, rows[0]
assert len(rows) == len(records), (len(rows), len(records))
def shown(value):
    return len(value) + sum(unicodedata.east_asian_width(ch) in "WF" for ch in value)
widths = [0] * 8
for n, (record, row) in enumerate(zip(records[1:], sheet.iter_rows(min_row=2, max_col=8)), 2):
    values = [c.value for c in row]
    assert values[:3] == record[:3], (n, values, record)
    if record[0] == "figure":
        for i, fmt in ((3, "#,##0"), (4, "#,##0"), (5, '#,##0;"▲"#,##0')):
            if record[i] == "":
                assert values[i] is None, (n, i, values[i])
            else:
                assert row[i].data_type == "n" and values[i] == float(record[i]), (n, i, values[i], record[i])
                assert row[i].number_format == fmt, (n, i, row[i].number_format)
                widths[i] = max(widths[i], len(f"{abs(values[i]):,.0f}") + (2 if values[i] < 0 else 0))
        for i in (6, 7):
            assert values[i] == {"1": "✓", "0": None, "": None}[record[i]], (n, i, values[i], record[i])
    else:
        assert record[0] == "input", record
        for i in (3, 4):
            assert values[i] == (record[i] or None), (n, i, values[i], record[i])
        assert values[5:] == [None] * 3 and record[5:] == [""] * 3, (n, values, record)
    for i in range(8):
        if isinstance(values[i], str):
            widths[i] = max(widths[i], shown(values[i]))
for i, heading in enumerate(headings):
    width = sheet.column_dimensions[chr(ord("A") + i)].width
    assert width >= max(widths[i], shown(heading)), (heading, width, widths[i])
PY
      fail "the workbook of $one $two differs from its CSV"
    fi
  done
  # Any form goes to -o; a folder that is not there leaves nothing.
  run_args to-file.out /dev/null compare -o book/増減.txt before.toml after.toml
  expect_status "compare -o" 0
  expect_same "the text in the file" "$(cat text.out)" "$(cat book/増減.txt)"
  run_args nowhere.out /dev/null compare --format xlsx -o nowhere/増減.xlsx before.toml after.toml
  expect_status "a workbook into no folder" 1
  if [[ -e nowhere ]]; then fail "a failed workbook left: $(ls -A nowhere)"; fi
else
  echo "compare: no python3-openpyxl; the workbook is not read back" >&2
fi
run_args noout.out /dev/null compare --format xlsx before.toml after.toml
expect_status "a workbook without -o" 2
run_args pdfout.out /dev/null compare --pdf -o x.pdf before.toml after.toml
expect_status "--pdf with -o" 2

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
