#!/usr/bin/env bash
# keihi print: the reports of estimate files, byte for byte the golden
# reports of tests/data (which the screens print for the same estimates),
# in one printer file with a PDF per report and a status line each; the
# options over the file's paper and margin give what the screens print for
# the same answers; a refused estimate gives no report and status 1;
# --text writes the reports' lines as UTF-8 and makes no file.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=estimate_lib.sh
source "$(dirname "$0")/estimate_lib.sh"
DATA=$(realpath "$(dirname "$0")/../data")
readonly DATA
e2e_begin

# estimate FILE NAME CATEGORIES(4) AMOUNTS(9) PAPER MARGIN: an estimate file.
estimate() {
  local file=$1 name=$2
  shift 2
  local values=("$@") keys=(baseCategory transportCategory safetyCategory environmentCategory directCost
    secondaryProductsCost builtUpTransport builtUpPreparation builtUpTechnicalManagement
    temporaryWorksCost servicesCost builtUpSafety builtUpEnvironment paperLayout topMargin) i
  printf 'projectName = "%s"\n' "$name" >"$file"
  for ((i = 0; i < ${#keys[@]}; i++)); do printf '%s = %s\n' "${keys[i]}" "${values[i]}" >>"$file"; done
}
# The estimates of the golden reports (tests/output/report_golden_test.cc).
estimate b4_minimums.toml "市道１号線下水道管渠布設工事（第２工区）" 1 1 1 2 \
  25000000 35800000 100000 50000 80000 1000000 2814001 5533000 120000 1 1
estimate a4_cap.toml "東京都下水道局発注　第二十三号幹線及び第二十四号枝線（仮称）下水管渠推進築造工事No.12工区A" 2 2 2 2 \
  400000000 12345679 0 300000 0 8000000 1500000 0 0 2 2.5
estimate b4_urban.toml "駅前通り汚水幹線ﾄﾝﾈﾙ推進工事" 3 3 1 3 \
  360000000 20000000 0 0 0 5000000 0 1000000 2000000 1 5
estimate a4_small.toml "" 1 1 2 1 3000000 500001 50000 0 0 200000 30000 0 0 2 4.5
estimate low.toml "少額" 1 1 2 2 999 0 0 0 0 0 0 0 0 1 1

mkdir run
(cd run && timeout "$E2E_TIMEOUT" "$KEIHI" print ../b4_minimums.toml ../a4_cap.toml ../low.toml \
  ../b4_urban.toml ../a4_small.toml >../print.out 2>../print.err)
RC=$?
expect_status "print with one refused estimate" 1
# Each estimate's report goes into a printer file named after its file,
# with its PDF beside it; the status line names the estimate first.
stamp='[0-9]{8}-[0-9]{6}'
names=(b4_minimums a4_cap b4_urban a4_small)
goldens=(report_b4_open_cut_minimums report_a4_tunnel_cap_long_name report_b4_urban_cap report_a4_small_flat_rate)
mapfile -t status <print.out
if ((${#status[@]} != 4)); then fail "expected four status lines, got: $(cat print.out)"; fi
for n in 0 1 2 3; do
  name=${names[n]}
  prn=$(cd run && ls -1 -- "$name"-*.prn 2>/dev/null)
  if [[ $(wc -w <<<"$prn") != 1 ]]; then
    fail "expected one printer file of $name, got: '$prn'"
    continue
  fi
  cmp -s "$DATA/${goldens[n]}.prn" "run/$prn" || fail "$prn differs from ${goldens[n]}.prn"
  line="../$name.toml: 印刷先: $prn、${prn%.prn}-1.pdf"
  if [[ ${status[n]:-} != "$line" && ${status[n]:-} != "../$name.toml: 印刷先: $prn（PDFなし: "* ]]; then
    fail "status line $n: '${status[n]:-}', expected '$line'"
  fi
done
if ls run | grep -q '^keihi-'; then fail "keihi print left files named keihi-: $(ls run)"; fi
expect_same "refusal" "keihi: ../low.toml: directCost: 直接工事費が1,000円未満です" "$(cat print.err)"

# The options win over the file: the same bytes as the screens print for
# the estimate with those answers.
mkdir options screens
(cd options && timeout "$E2E_TIMEOUT" "$KEIHI" print --paper A4 --margin 3 ../b4_urban.toml >../options.out 2>&1)
RC=$?
expect_status "print with options" 0
cp b4_urban.toml screens/est.toml
answers N 計算 Y 2 3 Y >screens.in
(cd screens && timeout "$E2E_TIMEOUT" "$KEIHI" est.toml <../screens.in >../screens.out 2>&1)
mapfile -t by_option < <(cd options && ls -1 -- b4_urban-*.prn)
mapfile -t by_screens < <(cd screens && ls -1 -- est-*.prn)
if [[ -z ${by_option[0]:-} || -z ${by_screens[0]:-} ]]; then
  fail "a printer file is missing: options '${by_option[*]:-}', screens '${by_screens[*]:-}'"
elif ! cmp -s "options/${by_option[0]}" "screens/${by_screens[0]}"; then
  fail "keihi print --paper A4 --margin 3 differs from the screens' report: $(cmp "options/${by_option[0]}" "screens/${by_screens[0]}")"
fi
expect_reports "print with options" "options/${by_option[0]:-none}" 1 "$(report_lines A4 3)"

# --text: the golden report's lines in UTF-8, the rules as the screens show them.
mkdir text
(cd text && timeout "$E2E_TIMEOUT" "$KEIHI" print --text ../b4_minimums.toml >../text.out 2>&1)
RC=$?
expect_status "print --text" 0
LC_ALL=C sed -e 's/\x86\xa3/@D@/g' -e 's/\x86\xa2/@S@/g' "$DATA/report_b4_open_cut_minimums.prn" |
  iconv -f CP932 -t UTF-8 | sed -e 's/@D@/＝/g' -e 's/@S@/－/g' | tr -d '\r' >golden.txt
if ! cmp -s golden.txt text.out; then fail "print --text differs: $(diff golden.txt text.out | head -5)"; fi
if [[ -n $(ls -A text) ]]; then fail "print --text made files: $(ls -A text)"; fi

# A directory the report may not be written to: the screen's line for it
# and status 1 (as root, the program runs as nobody, as in
# plain_print_denied_test.sh).
mkdir locked
as=()
if ((EUID == 0)) && command -v setpriv >/dev/null; then
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 0755 "$E2E_DIR"
  chmod 0644 b4_urban.toml
fi
chmod 0555 locked
if ((EUID == 0 && ${#as[@]} == 0)) || "${as[@]}" touch locked/probe 2>/dev/null; then
  echo "a locked directory is writable here: its case is left out"
else
  (cd locked && timeout "$E2E_TIMEOUT" "${as[@]}" "$KEIHI" print ../b4_urban.toml >../locked.out 2>&1)
  RC=$?
  expect_status "print into a locked directory" 1
  if ! grep -qE '^\.\./b4_urban\.toml: 印刷できませんでした: b4_urban-[0-9]{8}-[0-9]{6}\.prn（書き込む権限がありません）$' locked.out; then
    fail "status line in a locked directory: $(cat locked.out)"
  fi
fi

# A sheet of estimates with --combine: each row's PDF carries its line,
# each PDF's title is its project name and its subject the source; one more
# PDF holds every report in input order, named as the first printer file.
printf '%s\r\n' '工事名称,直接工事費,共通運搬費区分' '市道１号線,12000000,1' ',,' '推進,35000000,2' >koku30.csv
mkdir combined
(cd combined && timeout "$E2E_TIMEOUT" "$KEIHI" print --combine ../koku30.csv ../b4_urban.toml >../combined.out 2>&1)
RC=$?
expect_status "print --combine" 0
mapfile -t lines <combined.out
prn=$(cd combined && ls -1 -- koku30-*.prn 2>/dev/null)
expect_same "status lines of the sheet's rows" \
  "../koku30.csv:2: 印刷先: $prn、${prn%.prn}-L2.pdf
../koku30.csv:4: 印刷先: $prn、${prn%.prn}-L4.pdf" "$(head -n 2 combined.out)"
expect_same "the combined PDF's line" "    まとめたPDF: ${prn%.prn}.pdf" "${lines[3]:-}"
if command -v pdfinfo >/dev/null; then
  info() { pdfinfo "combined/$1" 2>/dev/null | sed -n "s/^$2: *//p"; }
  expect_same "title of line 2's PDF" "市道１号線" "$(info "${prn%.prn}-L2.pdf" Title)"
  expect_same "subject of line 4's PDF" "../koku30.csv:4" "$(info "${prn%.prn}-L4.pdf" Subject)"
  expect_same "pages of the combined PDF" 3 "$(info "${prn%.prn}.pdf" Pages)"
  expect_same "title of the combined PDF" "${prn%.prn}" "$(info "${prn%.prn}.pdf" Title)"
  # In input order: the sheet's two rows, then the estimate file's report.
  expect_same "the combined PDF's third page" "$(pdftotext "combined/$(cd combined && ls b4_urban-*-1.pdf)" - | head -n 5)" \
    "$(pdftotext -f 3 -l 3 "combined/${prn%.prn}.pdf" - | head -n 5)"
fi

e2e_end
