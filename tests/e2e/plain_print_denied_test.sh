#!/usr/bin/env bash
# Printing where the report file cannot be created (a directory without
# write permission): one clear line with the reason instead of the file
# name, no file, nothing reported as printed, and the program goes on to
# the final question; back at the menu, a second attempt is reported the
# same way and the run ends normally.
#
# Permissions do not stop root, so as root the program runs as the user
# nobody (setpriv); as any other user the directory's mode is enough.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

mkdir locked
as=()
if ((EUID == 0)); then
  command -v setpriv >/dev/null || e2e_skip "running as root without setpriv: cannot drop the right to write"
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 0755 "$E2E_DIR"
  "${as[@]}" test -x "$KEIHI" || e2e_skip "the user nobody cannot run $KEIHI"
fi
chmod 0555 locked
if "${as[@]}" touch locked/probe 2>/dev/null; then
  rm -f locked/probe
  e2e_skip "a 0555 directory is still writable here"
fi

answers N 2 12000000 計算 Y 1 1 B 計算 Y 2 3 Y >denied.in
(cd locked && exec timeout "$E2E_TIMEOUT" "${as[@]}" "$KEIHI") <denied.in >denied.out 2>denied.err
RC=$?
expect_status "printing into a locked directory" 0

readonly DENIED='^    印刷できませんでした: keihi-[0-9]{8}-[0-9]{6}\.prn（書き込む権限がありません）$'
# The row below each printing notice, and the question below that.
mapfile -t status < <(awk -v notice="$NOTICE_ROW" '$0 == notice { getline; print; getline; print }' denied.out)
if ((${#status[@]} != 4)); then
  fail "expected two printing notices, each with a status line and the final question; got: ${status[*]:-none}"
else
  for i in 0 2; do
    if ! grep -qE "$DENIED" <<<"${status[i]}"; then
      fail "attempt $((i / 2 + 1)): status line '${status[i]}' does not match '$DENIED'"
    fi
  done
  expect_same "question after the first attempt" "${FINAL_QUESTION}B" "${status[1]}"
  expect_same "question after the second attempt" "${FINAL_QUESTION}Y" "${status[3]}"
fi
if grep -aq "^$PRINTED_TO" denied.out; then fail "a report is named as printed: $(grep -a "^$PRINTED_TO" denied.out)"; fi
left=$(ls -A locked)
if [[ -n $left ]]; then fail "files left in the locked directory: $left"; fi
expect_same "last line" "$FINAL_GOODBYE" "$(tail -n 1 denied.out)"
expect_plain_output "printing into a locked directory" denied.out

e2e_end
