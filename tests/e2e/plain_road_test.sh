#!/usr/bin/env bash
# The typical road with piped answers: a project name, a direct cost of
# 12,000,000 with the default categories, calculate, print in B4 portrait
# with a margin of 1, and end. The result screen and the report are
# compared whole with the figures worked by hand:
#
#   transport     h = floor(4450 * 12,000,000^-0.1828 + 0.5) = 226 (2.26 %),
#                 226 * 12,000,000 / 10000 = 271,200 -> 271,000
#   preparation   (0.0049 * 12,000 + 75) * 1000 = 133,800 -> 133,000
#   technical     12,000,000 * 0.01 = 120,000
#   target        12,000,000 + 271,000 + 133,000 + 120,000 = 12,524,000
#   facilities    * 0.015 = 187,860 < 190,000: the minimum, 限度額
#   workers       * 0.02 = 250,480 < 264,000: the minimum, 限度額
#   safety B      * 0.0167 = 209,150 < 260,400: the minimum -> 260,000, 限度額
#   environment   k = floor(11140 * 12,000,000^-0.2334 + 0.5) = 248 (2.48 %),
#                 248 * 12,000,000 / 10000 = 297,600 -> 297,000
#   net           12,524,000 + 190,000 + 264,000 + 260,000 + 297,000 = 13,535,000
#   common        13,535,000 - 12,000,000 = 1,535,000
#   site mgmt     13,535,000 * 0.105 = 1,421,175 -> 1,421,000
#   cost          13,535,000 + 1,421,000 = 14,956,000
#   general adm.  14,956,000 * 0.13 = 1,944,280 -> 1,944,000
#   price         14,956,000 + 1,944,000 = 16,900,000
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

readonly NAME="東京都下水道工事　第１工区"

before=$(date +%Y%m%d-%H%M%S)
run_answers out.txt 1 "$NAME" N 2 12000000 計算 Y 1 1 Y
after=$(date +%Y%m%d-%H%M%S)
expect_status "typical road" 0
expect_plain_output "typical road" out.txt

expected_screen="|
工事名称　${NAME}|
直 接 工 事 費      12,000,000.  ２次製品費               0.|
率による運搬費         271,000.|
積み上げ運搬費               0.|
率による準備費         133,000.|
積み上げ準備費               0.|
技 術 管 理 費         120,000.|
積上技術管理費               0.|
仮    設    費               0.|
役    務    費               0.|
営  繕  損  料         190,000.  対象額 =     12,524,000.  限度額|
 労務者輸送費          264,000.  限度額|
安  全  費  Ｂ         260,000.  限度額|
積み上げ安全費               0.|
環境対策費             297,000. |
積上環境対策費               0.|
共 通 仮 設 費       1,535,000.|
純  工  事  費      13,535,000.|
現 場 管 理 費       1,421,000.  対象額 =     13,535,000.        |
工  事  原  価      14,956,000.|
一 般 管 理 費       1,944,000.        |
工  事  価  格      16,900,000.|
${PRINT_QUESTION}Y|"
expect_same "result screen (rows 1 to 24)" "$expected_screen" "$(result_screen out.txt)"

mapfile -t files < <(prn_files)
if ((${#files[@]} != 1)); then
  fail "expected one report file, found ${#files[@]}: ${files[*]:-none}"
else
  file=${files[0]}
  if [[ ! $file =~ ^keihi-[0-9]{8}-[0-9]{6}\.prn$ ]]; then
    fail "report file name '$file' is not keihi-YYYYMMDD-HHMMSS.prn"
  fi
  stamp=${file#keihi-}
  stamp=${stamp%.prn}
  if [[ $stamp < $before || $stamp > $after ]]; then
    fail "report file $file is not named after the time of the run ($before to $after)"
  fi
  expect_reports "B4 report" "$file" 1 "$B4_REPORT_LINES"
  expect_plain_report "B4 report" "$file"
  expect_printed "status line below the printing notice" out.txt "$file" 1

  expected_report="<major>|
    工事名称　${NAME}|
|
    経費対象額は直接工事費＋仮設費（運搬費率のみ）|
|
    共通運搬費の区分　開削工事|
|
    安全費の区分　B|
|
    環境対策費計上する。|
|
               |
<major>|
|
    直 接 工 事 費      12,000,000.  ２次製品費               0.|
<major>|
|
    率による運搬費         271,000.      12,000,000.*Ur  Ur= 44.5 * P ^ -0.1828 =  2.26 %|
|
    積み上げ運搬費               0.|
<minor>|
|
    率による準備費         133,000.    ( 0.0049 * P + 75 ) * 1,000.|
|
    積み上げ準備費               0.|
<minor>|
|
    技 術 管 理 費         120,000.      12,000,000. * 0.01|
|
    積上技術管理費               0.|
<minor>|
|
    仮    設    費               0.|
|
    役　　務　　費               0.|
<minor>|
|
    営  繕  損  料         190,000.  対象額 =     12,524,000.  限度額    10,000,000. * 0.019|
<minor>|
|
     労務者輸送費          264,000.  限度額    8,000,000. * 0.033|
<minor>|
|
    安  全  費  Ｂ         260,000.  限度額    12,000,000. * 0.0217|
|
　　積み上げ安全費               0.|
<minor>|
|
    環 境 対 策 費         297,000.      12,000,000.* i  i=111.4*P1^-0.2334=  2.48 %|
|
    積上環境対策費               0.|
<major>|
|
    共 通 仮 設 費       1,535,000.|
<minor>|
|
    純  工  事  費      13,535,000.|
<minor>|
|
    現 場 管 理 費       1,421,000.  対象額 =     13,535,000.      13,535,000. * 0.105|
<minor>|
|
    工  事  原  価      14,956,000.|
<minor>|
|
    一 般 管 理 費       1,944,000.      14,956,000. * 0.13|
<major>|
|
    工　事　価　格      16,900,000.|
<major>|
<FF>|"
  expect_same "report decoded from Shift-JIS" "$expected_report" "$(report_text "$file")"
fi

expect_same "last line of the output" "$FINAL_GOODBYE" "$(tail -n 1 out.txt)"
expect_same "final question answered" "${FINAL_QUESTION}Y" "$(tail -n 2 out.txt | head -n 1)"

e2e_end
