#!/usr/bin/env bash
# Printing onto a full device (a tmpfs of one page, filled): the clear line
# with the reason, no file left; the estimate stays, so once space is freed
# (while the program waits at the final question) the next report is whole
# on disk. A report that no longer fits after it is taken back whole, so
# the file never holds half a report.
#
# Needs the right to mount a tmpfs (root); skipped otherwise.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

mkdir full
if ! mount -t tmpfs -o size=4k tmpfs full 2>mount.err; then
  e2e_skip "cannot mount a tmpfs here: $(cat mount.err)"
fi
on_exit "umount '$E2E_DIR/full'"
head -c 65536 /dev/zero >full/filler 2>/dev/null
if [[ $(df --output=avail -B1 full | tail -n 1 | tr -d ' ') != 0 ]]; then
  e2e_skip "the tmpfs still has room after filling it: $(df -B1 full | tail -n 1)"
fi

# The answers go through a FIFO, so that space can be freed while the
# program waits at the final question.
start_fed full full.out

readonly NO_SPACE='^    印刷できませんでした: keihi-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.prn（空き容量がありません）$'

feed N 2 12000000 計算 Y 1 1
if wait_asked "$FINAL_QUESTION" 1; then
  line=$(status_line full.out)
  if ! grep -qE "$NO_SPACE" <<<"$line"; then fail "full device: status line '$line' does not match '$NO_SPACE'"; fi
  mapfile -t files < <(prn_files full)
  if ((${#files[@]} != 0)); then fail "full device: report files left: ${files[*]}"; fi
fi

rm full/filler
feed B 計算 Y 1 1
if wait_asked "$FINAL_QUESTION" 2; then
  mapfile -t files < <(prn_files full)
  if ((${#files[@]} != 1)); then
    fail "after freeing space: expected one report file, found ${#files[@]}: ${files[*]:-none}"
  else
    expect_printed "after freeing space" full.out "${files[0]}" 1 full
    expect_reports "after freeing space" "full/${files[0]}" 1 "$B4_REPORT_LINES"
    cp "full/${files[0]}" first.prn
  fi
fi

# Two reports do not fit in one page: the second is taken back whole.
feed B 計算 Y 1 1
if wait_asked "$FINAL_QUESTION" 3; then
  line=$(status_line full.out)
  if ! grep -qE "$NO_SPACE" <<<"$line"; then fail "second report: status line '$line' does not match '$NO_SPACE'"; fi
  mapfile -t files < <(prn_files full)
  if ((${#files[@]} != 1)); then
    fail "second report: expected the one report file, found ${#files[@]}: ${files[*]:-none}"
  else
    expect_reports "second report taken back" "full/${files[0]}" 1 "$B4_REPORT_LINES"
    if ! cmp -s first.prn "full/${files[0]}"; then fail "second report: the first report changed"; fi
  fi
fi

feed Y
end_fed
expect_status "printing onto a full device" 0
expect_same "last line" "$FINAL_GOODBYE" "$(tail -n 1 full.out)"

e2e_end
