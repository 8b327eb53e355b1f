#!/usr/bin/env bash
# Printing onto a full device (a tmpfs of one page, filled): the clear line
# with the reason, no file left; the estimate stays, so once space is freed
# (while the program waits at the final question) the next report is whole
# on disk. A report that no longer fits after it is taken back whole, so
# the file never holds half a report.
#
# Needs the right to mount a tmpfs (root); skipped otherwise.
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

# The answers go through a FIFO, so that the test can act between them.
# Should the program end early, writing to it fails instead of killing the
# test, and the next wait reports what the output shows.
trap '' PIPE
mkfifo answers.fifo
(cd full && exec timeout "$E2E_TIMEOUT" "$KEIHI") <answers.fifo >full.out 2>full.err &
keihi=$!
on_exit "kill $keihi 2>/dev/null"
exec 3>answers.fifo

# wait_for_questions N: until the final question has been asked N times
# (the last one still waiting for its answer).
asked() { Q=$FINAL_QUESTION awk 'index($0, ENVIRON["Q"]) == 1 { n++ } END { print n + 0 }' full.out; }
wait_for_questions() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while (($(asked) < $1)); do
    if ((SECONDS >= deadline)) || ! kill -0 "$keihi" 2>/dev/null; then
      fail "the final question was not asked $1 time(s); the output ends: $(tail -n 3 full.out)"
      return 1
    fi
    sleep 0.05
  done
}

readonly NO_SPACE='^    印刷できませんでした: keihi-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.prn に書き込めません（No space left on device）$'

answers N 2 12000000 計算 Y 1 1 >&3
if wait_for_questions 1; then
  line=$(status_line full.out)
  if ! grep -qE "$NO_SPACE" <<<"$line"; then fail "full device: status line '$line' does not match '$NO_SPACE'"; fi
  mapfile -t files < <(prn_files full)
  if ((${#files[@]} != 0)); then fail "full device: report files left: ${files[*]}"; fi
fi

rm full/filler
answers B 計算 Y 1 1 >&3
if wait_for_questions 2; then
  mapfile -t files < <(prn_files full)
  if ((${#files[@]} != 1)); then
    fail "after freeing space: expected one report file, found ${#files[@]}: ${files[*]:-none}"
  else
    expect_same "after freeing space: status line" "    印刷先: ${files[0]}" "$(status_line full.out)"
    expect_reports "after freeing space" "full/${files[0]}" 1 70
    cp "full/${files[0]}" first.prn
  fi
fi

# Two reports do not fit in one page: the second is taken back whole.
answers B 計算 Y 1 1 >&3
if wait_for_questions 3; then
  line=$(status_line full.out)
  if ! grep -qE "$NO_SPACE" <<<"$line"; then fail "second report: status line '$line' does not match '$NO_SPACE'"; fi
  mapfile -t files < <(prn_files full)
  if ((${#files[@]} != 1)); then
    fail "second report: expected the one report file, found ${#files[@]}: ${files[*]:-none}"
  else
    expect_reports "second report taken back" "full/${files[0]}" 1 70
    if ! cmp -s first.prn "full/${files[0]}"; then fail "second report: the first report changed"; fi
  fi
fi

answers Y >&3
exec 3>&-
wait "$keihi"
RC=$?
expect_status "printing onto a full device" 0
expect_same "last line" "$FINAL_GOODBYE" "$(tail -n 1 full.out)"

e2e_end
