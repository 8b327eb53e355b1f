#!/usr/bin/env bash
# keihi FILE in a directory that may not be written once the run has
# begun (it holds the lock made at the start): each change that
# cannot be saved shows one line with the file and the reason above the
# next prompt, the program goes on, and once the directory may be written
# again the next change saves the whole estimate, the earlier change too.
#
# Permissions do not stop root, so as root the program runs as the user
# nobody (setpriv); as any other user the directory's mode is enough.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=estimate_lib.sh
source "$(dirname "$0")/estimate_lib.sh"
e2e_begin

mkdir locked
printf 'projectName = "old"\n' >locked/est.toml
as=()
if ((EUID == 0)); then
  command -v setpriv >/dev/null || e2e_skip "running as root without setpriv: cannot drop the right to write"
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 0755 "$E2E_DIR"
  chmod 0644 locked/est.toml
  "${as[@]}" test -x "$KEIHI" || e2e_skip "the user nobody cannot run $KEIHI"
  unlock() { chmod 0777 locked; }
else
  unlock() { chmod 0755 locked; }
fi
chmod 0555 locked
if "${as[@]}" touch locked/probe 2>/dev/null; then
  rm -f locked/probe
  e2e_skip "a 0555 directory is still writable here"
fi
unlock

readonly DENIED="${SAVE_FAILED}est.toml（書き込む権限がありません）"
start_fed locked denied.out "${as[@]}" "$KEIHI" est.toml
wait_asked "$SETTINGS_PROMPT" 1
chmod 0555 locked
feed 1 "first"
wait_asked "$SETTINGS_PROMPT" 2
# The notice stands on the row above the prompt that follows the change.
notice_before=$(awk -v p="$SETTINGS_PROMPT" 'index($0, p) == 1 { n++; if (n == 2) { print prev; exit } } { prev = $0 }' denied.out)
expect_same "the row above the prompt after the refused save" "$DENIED" "$notice_before"
if [[ $(toml_value locked/est.toml projectName) != '"old"' ]]; then fail "the file changed although it could not be saved"; fi

unlock
feed 3 2
wait_asked "$SETTINGS_PROMPT" 3
feed 0
end_fed
expect_status "a run with a save refused, saved in the end" 0
expect_count "notices" denied.out "$DENIED" 1
expect_value "after the directory was opened" locked/est.toml projectName '"first"'
expect_value "after the directory was opened" locked/est.toml transportCategory 2
leftover=$(find locked -mindepth 1 ! -name est.toml -printf '%f ')
if [[ -n $leftover ]]; then fail "files left beside the estimate: $leftover"; fi
expect_plain_output "a run with a save refused" denied.out

e2e_end
