#!/usr/bin/env bash
# A report file removed or moved away while the program runs (sent to the
# printer and deleted, say) must not swallow the next report: that one goes
# to a new file, whole on disk, and the status line names the file that
# holds it (before its PDF); a moved file keeps its report.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

mkdir work
start_fed work fed.out
feed N 2 12000000 計算 Y 1 1
wait_asked "$FINAL_QUESTION" 1 || e2e_end
mapfile -t files < <(prn_files work)
if ((${#files[@]} != 1)); then
  fail "first report: expected one report file, found ${#files[@]}"
  e2e_end
fi
first=${files[0]}
rm "work/$first"

feed B 計算 Y 2 1
if wait_asked "$FINAL_QUESTION" 2; then
  second=$(printed_file fed.out)
  if [[ ! -f work/$second ]]; then
    fail "after removing $first: the status line names '$second', which is not there; files: $(ls -A work | tr '\n' ' ')"
  else
    expect_reports "after removing the first file" "work/$second" 1 "$A4_REPORT_LINES"
    mv "work/$second" sent.prn
  fi
fi

feed B 計算 Y 1 1
if wait_asked "$FINAL_QUESTION" 3; then
  third=$(printed_file fed.out)
  if [[ ! -f work/$third ]]; then
    fail "after moving the second file away: the status line names '$third', which is not there"
  else
    expect_reports "after moving the second file away" "work/$third" 1 "$B4_REPORT_LINES"
  fi
  if [[ -f sent.prn ]]; then expect_reports "the moved file" sent.prn 1 "$A4_REPORT_LINES"; fi
fi

feed Y
end_fed
expect_status "report files removed under the program" 0

e2e_end
