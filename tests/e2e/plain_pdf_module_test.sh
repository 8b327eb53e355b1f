#!/usr/bin/env bash
# The PDF writer, keihi-pdf.so, is taken only from the program's own folder:
# a copy of the program with no module beside it writes the report to the
# .prn file and says on the status line that the PDF cannot be made, even
# with a good module in the current folder and on LD_LIBRARY_PATH; a broken
# or cut-short module beside it is said the same way; the module put beside it writes
# the PDF; and a run that ends while the module is being loaded ends
# cleanly.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

module=$(dirname "$KEIHI")/keihi-pdf.so
[[ -f $module ]] || e2e_skip "no $module beside the built program"
mkdir program work
cp "$KEIHI" program/keihi
cp "$module" work/keihi-pdf.so
KEIHI=$PWD/program/keihi
answers N 2 12000000 計算 Y 1 1 Y >print.in

# print CASE: one report from work/, its output in CASE.out.
print() {
  mkdir "work/$1"
  cp work/keihi-pdf.so "work/$1/"
  (cd "work/$1" && LD_LIBRARY_PATH=$PWD exec timeout "$E2E_TIMEOUT" "$KEIHI") <print.in >"$1.out" 2>"$1.err"
  # shellcheck disable=SC2034 # read by expect_status
  RC=$?
  expect_status "$1" 0
  prn=$(prn_files "work/$1")
  expect_reports "$1" "work/$1/$prn" 1 "$B4_REPORT_LINES"
}

print missing
expect_same "no module beside the program" "$(no_pdf_line "$prn" keihi-pdf.soがありません)" \
  "$(status_line missing.out)"
if compgen -G "work/missing/*.pdf" >/dev/null; then fail "a PDF was written by the current folder's module"; fi

# Modules that cannot be used: refused before they are mapped, a cut one
# too (mapping it would end the run with SIGBUS, no .prn written).
size=$(stat -c %s "$module")
unusable=(
  "broken^echo 'not a module'"
  "cut to 4096 bytes^head -c 4096 '$module'"
  "cut by one byte^head -c $((size - 1)) '$module'"
)
for row in "${unusable[@]}"; do
  IFS='^' read -r what make <<<"$row"
  eval "$make" >program/keihi-pdf.so
  print "$what"
  expect_same "$what module beside the program" "$(no_pdf_line "$prn" keihi-pdf.soを開けません)" \
    "$(status_line "$what.out")"
done

cp "$module" program/keihi-pdf.so
print beside
expect_same "the module beside the program" "$(printed_line "$prn" "${prn%.prn}-1.pdf")" \
  "$(status_line beside.out)"
expect_pdf "the module beside the program" "work/beside/${prn%.prn}-1.pdf" portrait

# Yes to printing starts loading the module; input that ends at the paper
# question ends the program as ever, the loading waited for.
answers N 2 12000000 計算 Y >asked.in
run_keihi asked.out asked.in work
expect_status "input ending at the paper question" 0

e2e_end
