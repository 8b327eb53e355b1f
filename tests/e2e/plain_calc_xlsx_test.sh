#!/usr/bin/env bash
# keihi calc --format xlsx: the workbook read back by an independent reader
# (openpyxl, Debian's python3-openpyxl) holds the figures, cell types and
# formats of the CSV records of the same input, the formula texts and the
# refusals; Japanese headings by default; a workbook that cannot be
# finished leaves nothing behind and an earlier one untouched.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=estimate_lib.sh
source "$(dirname "$0")/estimate_lib.sh"
e2e_begin

python=/usr/bin/python3
reader=$(dirname "$(realpath "$0")")/read_workbook.py
"$python" -c 'import openpyxl' 2>/dev/null || e2e_skip "no python3-openpyxl for $python"

# A sheet as estimators keep it: the flat and the power transport rate,
# the environment not counted and capped, limits, a guarded name, a
# refused row and a refused estimate file.
printf '%s\r\n' \
  '工事名称,直接工事費,共通運搬費区分,安全費区分,環境対策費区分,積上げによる安全費,仮設費' \
  '"市道１号線, 第２工区","¥35,000,000",2,1,2,"1,000円",０' \
  '少額,5000,1,2,1,0,0' \
  '"ﾄﾝﾈﾙ ""推進""",400000000,3,1,3,0,"￥8,000,000"' \
  '負,△50000,1,2,2,0,0' \
  '=1+2,12000000,1,2,2,0,0' >sheet.csv
printf 'projectName = "x"\ndirectCost = 10\n' >small.toml

run_args records.csv /dev/null calc -o records.csv sheet.csv small.toml
expect_status "calc -o records.csv" 1
run_args json.out /dev/null calc --format json sheet.csv small.toml
run_args book.out /dev/null calc --format xlsx --header en -o book.xlsx sheet.csv small.toml
expect_status "calc --format xlsx" 1
expect_same "refusals of xlsx and CSV" "$(cat records.csv.err)" "$(cat book.out.err)"
expect_same "standard output of xlsx" "" "$(cat book.out)"
if ! "$python" "$reader" book.xlsx records.csv json.out book.out.err 2>reader.err; then
  fail "the workbook read back: $(cat reader.err)"
fi

# Many estimates, made and compressed on several threads: the same
# workbook byte for byte whatever --jobs (pieces of the input, runs of rows
# within them), the same refusals and status; and read back, the figures of
# the CSV records. Refused rows and a row of every kind of text among them.
awk 'BEGIN {
  print "projectName,directCost,baseCategory,transportCategory,safetyCategory,environmentCategory,temporaryWorksCost"
  for (i = 1; i <= 8000; i++) {
    direct = int(1000 * 10 ^ ((i * 7919 % 6500) / 1000))
    if (i % 997 == 0) direct = 5
    name = (i % 3 == 0) ? "\"工区 " i ", <推進> & 東\"" : "koji" i
    if (i % 1013 == 0) name = "\"two\nlines\""
    printf "%s,%d,%d,%d,%d,%d,%d\n", name, direct, 1 + i % 3, 1 + int(i / 3) % 3, 1 + i % 2, 1 + int(i / 7) % 3, i * 37 % 90000
  }
}' >many.csv
run_args one.out /dev/null calc --jobs 1 --format xlsx -o one.xlsx many.csv small.toml sheet.csv
one=$RC
for jobs in 2 3 8; do
  run_args many.out /dev/null calc --jobs "$jobs" --format xlsx -o many.xlsx many.csv small.toml sheet.csv
  expect_status "xlsx with --jobs $jobs" "$one"
  cmp -s one.xlsx many.xlsx || fail "xlsx with --jobs $jobs: the workbook differs ($(cmp one.xlsx many.xlsx 2>&1))"
  expect_same "refusals with --jobs $jobs" "$(cat one.out.err)" "$(cat many.out.err)"
done
run_args many.csv.out /dev/null calc --header en -o many-records.csv many.csv
run_args many.json /dev/null calc --format json many.csv
run_args many.out /dev/null calc --jobs 8 --format xlsx --header en -o many.xlsx many.csv
if ! "$python" "$reader" many.xlsx many-records.csv many.json many.out.err 2>reader.err; then
  fail "the workbook of many estimates read back: $(cat reader.err)"
fi

# Japanese headings unless told otherwise, as the CSV's --header ja.
run_args ja.out /dev/null calc --format xlsx -o ja.xlsx sheet.csv
run_args ja.csv /dev/null calc --header ja sheet.csv
expect_same "Japanese headings" "$(head -n 1 ja.csv | tr -d '\r\n')" \
  "$("$python" -c 'import openpyxl, sys
print(",".join(c.value for c in next(openpyxl.load_workbook(sys.argv[1])["結果"].iter_rows())))' ja.xlsx)"

# Excel's UTF-8: a byte-order mark first, then the same records.
run_args bom.out /dev/null calc --encoding utf-8-bom sheet.csv
expect_same "byte-order mark" "efbbbf" "$(head -c 3 bom.out | od -An -tx1 | tr -d ' ')"
expect_same "records after the mark" "$(cat records.csv)" "$(tail -c +4 bom.out)"

# A workbook that cannot be finished (a file size limit): status 1, the
# reason, no file of it left, and the earlier book.xlsx as it was.
awk 'NR == 1 { print; next } /△/ { next } { for (i = 0; i < 2000; i++) print }' sheet.csv >large.csv
cp book.xlsx before.xlsx
before=$(ls -a)
# The limit is on the program alone: its messages go through a pipe.
(ulimit -f 64 && exec timeout "$E2E_TIMEOUT" "$KEIHI" calc --format xlsx -o book.xlsx large.csv) \
  2>&1 >/dev/null | cat >limit.err
RC=${PIPESTATUS[0]}
expect_status "calc --format xlsx past a file size limit" 1
expect_same "reason for the unfinished workbook" "keihi: book.xlsx: ファイルが大きすぎます" "$(cat limit.err)"
expect_same "files after the unfinished workbook" "$before" "$(ls -a | grep -vx limit.err)"
cmp -s before.xlsx book.xlsx || fail "the earlier book.xlsx was changed"

# A workbook is no input: said so, status 2, the others still computed.
run_args input.out /dev/null calc book.xlsx sheet.csv
expect_status "calc on a workbook" 2
expect_line "workbook as input" input.out.err "keihi: book.xlsx: Excel のブックは読めません。CSV で保存して渡してください"
expect_same "records after a workbook" "$(cut -d, -f2- records.csv)" "$(cut -d, -f2- input.out)"

# Into a folder that does not exist: said, nothing made.
run_args nofolder.out /dev/null calc --format xlsx -o no/book.xlsx sheet.csv
expect_status "calc -o into no folder" 1
expect_line "no folder" nofolder.out.err "keihi: no/book.xlsx: フォルダがありません"
e2e_end
