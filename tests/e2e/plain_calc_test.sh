#!/usr/bin/env bash
# keihi calc on CSV as Excel saves it, in UTF-8 with a byte-order mark and
# in Shift-JIS, with CR LF line ends, quoted names holding commas and line
# breaks, amounts with thousands separators, and refused rows among good
# ones: one record per estimate in input order, each refusal on standard
# error with its line, exit status 1; the figures are those that the
# result screen shows for the same estimates.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=estimate_lib.sh
source "$(dirname "$0")/estimate_lib.sh"
e2e_begin

# Rows (line numbers of the file): 2 good, 3-4 a name with a line break
# (the screens refuse control characters in a name), 5 a category out of
# range, 6 a direct cost below 1,000, 7 good, 8 a name a spreadsheet would
# run as a formula.
printf '\xef\xbb\xbf' >excel.csv
printf '%s\r\n' \
  'projectName,directCost,transportCategory,safetyCategory,builtUpSafety,temporaryWorksCost' \
  '"市道１号線, 第２工区","35,000,000",2,1,"1,000",0' \
  '"改行の' \
  'ある名前",12000000,1,2,0,0' \
  '区分違い,12000000,4,2,0,0' \
  '少額,999,1,2,0,0' \
  '"ﾄﾝﾈﾙ ""推進""",400000000,3,1,0,8000000' \
  '"=HYPERLINK(""x"")",5000000,1,2,0,0' >>excel.csv
tail -c +4 excel.csv | iconv -f UTF-8 -t CP932 >sjis.csv

run_args utf8.out /dev/null calc excel.csv
expect_status "calc on UTF-8 CSV" 1
run_args sjis.out /dev/null calc sjis.csv
expect_status "calc on Shift-JIS CSV" 1

expected_errors="keihi: excel.csv:3: projectName: 
keihi: excel.csv:5: transportCategory: 
keihi: excel.csv:6: directCost: "
expect_same "refusals of the UTF-8 CSV (file, line, key)" "$expected_errors" "$(sed 's/\(: [A-Za-z]*: \).*/\1/' utf8.out.err)"
expect_same "refusals of the Shift-JIS CSV" "${expected_errors//excel.csv/sjis.csv}" "$(sed 's/\(: [A-Za-z]*: \).*/\1/' sjis.out.err)"
expect_same "records of both encodings" "$(sed 's/^sjis\.csv:/excel.csv:/' sjis.out)" "$(cat utf8.out)"

# The records: header, then the rows of lines 2, 7 and 8 in order, the
# quoted name written back with its quotes and the formula guarded.
if (($(wc -l <utf8.out) != 4)); then fail "expected a header and 3 records, got: $(cat utf8.out)"; fi
expect_same "sources and names" 'source,projectName
excel.csv:2,"市道１号線, 第２工区"
excel.csv:7,"ﾄﾝﾈﾙ ""推進"""
excel.csv:8,"'"'"'=HYPERLINK(""x"")"' "$(cut -d, -f1-2 utf8.out | tr -d '\r' | sed 's/^\(excel.csv:2,"市道１号線\)$/\1, 第２工区"/')"

# Standard input and --encoding cp932: the same records, as Excel reads them.
run_args stdin.out excel.csv calc
expect_status "calc on standard input" 1
expect_same "records from standard input" "$(sed 's/^excel\.csv:/stdin:/' utf8.out)" "$(cat stdin.out)"
run_args cp932.out /dev/null calc --encoding cp932 excel.csv
expect_same "records in Shift-JIS" "$(iconv -f UTF-8 -t CP932 utf8.out | od -An -tx1)" "$(od -An -tx1 cp932.out)"

# JSON Lines: the same estimates in order, each item with its formula text.
run_args json.out /dev/null calc --format json excel.csv
expect_status "calc --format json" 1
expect_same "JSON sources" "excel.csv:2
excel.csv:7
excel.csv:8" "$(sed 's/^{"source":"\([^"]*\)".*/\1/' json.out)"
if ! head -n 1 json.out | grep -qF '"transport":{"amount":836000,"formulaText":"*Ur  Ur= 60.9 * P ^ -0.1864 =","limitApplied":false}'; then
  fail "JSON transport item of line 2: $(head -n 1 json.out | grep -o '"transport":{[^}]*}')"
fi

# A file that cannot be read: named, the others still calculated, status 2.
run_args missing.out /dev/null calc nothere.csv excel.csv
expect_status "calc with a missing file" 2
expect_line "missing file" missing.out.err "keihi: nothere.csv: ファイルがありません"
expect_same "records after a missing file" "$(cat utf8.out)" "$(cat missing.out)"

# column NAME RECORD: a figure of a record of utf8.out (2 for line 2, 3 for
# line 7), by its header name; the names with commas are quoted, so the
# fields are counted from the end of the line.
column() {
  tr -d '\r' <utf8.out | awk -F, -v name="$1" -v record="$2" '
    NR == 1 { for (i = 1; i <= NF; i++) index_of[$i] = NF - i; next }
    NR == record { print $(NF - index_of[name]) }'
}

# The result screen's figure of a row (its first amount), commas dropped,
# and whether the row bears the limit mark.
screen_figure() { sed -n "$2p" "$1" | grep -oE '[-0-9,]+\.' | head -n 1 | tr -d ',.'; }
screen_limit() { if sed -n "$2p" "$1" | grep -q '限度額'; then echo 1; else echo 0; fi; }

check_against_screen() {
  local what=$1 record=$2
  shift 2
  run_answers screen.out "$@" 計算 Q
  result_screen screen.out >screen.txt
  local row name
  for row in 4:transport 6:preparation 8:technicalManagement 12:siteFacilities 13:workerTransport \
    14:safety 16:environment 18:commonTemporaryCost 19:netConstructionCost 20:siteManagement \
    21:constructionCost 22:generalAdministration 23:constructionPrice; do
    name=${row#*:}
    expect_same "$what: $name" "$(screen_figure screen.txt "${row%%:*}")" "$(column "$name" "$record")"
  done
  for row in 12:siteFacilities 13:workerTransport 14:safety 20:siteManagement 22:generalAdministration; do
    name=${row#*:}
    expect_same "$what: ${name}LimitApplied" "$(screen_limit screen.txt "${row%%:*}")" \
      "$(column "${name}LimitApplied" "$record")"
  done
}
check_against_screen "line 2 against the result screen" 2 3 2 4 1 N 2 35000000 9 1000
check_against_screen "line 7 against the result screen" 3 3 3 4 1 N 2 400000000 7 8000000

# A sheet as an estimator keeps it in Excel: Japanese headings, empty
# columns past the last one, rows of bare commas, amounts with a yen sign,
# 円 or full-width digits; the same figures as the ASCII rows above, and a
# △ negative refused with what to write instead.
printf '%s\r\n' \
  '工事名称,直接工事費,共通運搬費区分,安全費区分,積上げによる安全費,仮設費,,' \
  '"市道１号線, 第２工区","¥35,000,000",2,1,"1,000円",０,,' \
  ',,,,,,,' \
  '"ﾄﾝﾈﾙ ""推進""",４００，０００，０００,3,1,0,"￥8,000,000",,' \
  '負,△50000,1,2,0,0,,' \
  ',,,,,,,' | iconv -f UTF-8 -t CP932 >sheet.csv
run_args sheet.out /dev/null calc sheet.csv
expect_status "calc on a Japanese sheet" 1
expect_same "refusal of a negative written with a triangle" \
  "keihi: sheet.csv:5: directCost: 負の数に△や▲は使えません。-50000 と書いてください" "$(cat sheet.out.err)"
expect_same "figures of the Japanese sheet" "$(sed -n '2p;3p' utf8.out | cut -d, -f3-)" \
  "$(tail -n +2 sheet.out | cut -d, -f3-)"

# keihi's own records fed back in: the same records again.
cp utf8.out records.csv
run_args again.out /dev/null calc records.csv
expect_status "calc on its own records" 0
expect_same "records recomputed from records" "$(cut -d, -f2- records.csv)" "$(cut -d, -f2- again.out)"

# -o on what is not a regular file is written into, as a redirection
# would be, never replaced: standard output appended to, a pipe read by
# another process, a folder refused before anything is done.
printf 'before\n' >appended.out
timeout "$E2E_TIMEOUT" "$KEIHI" calc -o /dev/stdout excel.csv </dev/null >>appended.out 2>/dev/null
expect_same "-o /dev/stdout appends to the redirection" "$(printf 'before\n'; cat utf8.out)" "$(cat appended.out)"
mkfifo records.fifo
timeout "$E2E_TIMEOUT" cat records.fifo >fifo.out &
reader=$!
run_args fifo.status /dev/null calc -o records.fifo excel.csv
expect_status "calc -o a named pipe" 1
wait "$reader"
expect_same "records through a named pipe" "$(cat utf8.out)" "$(cat fifo.out)"
if [[ ! -p records.fifo ]]; then fail "the named pipe was replaced by a file"; fi
mkdir folder.out
run_args folder.status /dev/null calc -o folder.out excel.csv
expect_status "calc -o a folder" 1
expect_line "calc -o a folder" folder.status.err "keihi: folder.out: フォルダです"
if [[ -n "$(ls -A folder.out)" ]]; then fail "something was written into the folder"; fi

expect_smaller "records" utf8.out 4000
e2e_end
