#!/usr/bin/env bash
# Inputs that cannot be read at all, for every command that reads them: a
# missing file, one that may not be read, a folder, a device, a FIFO and a
# file far too large for an estimate, as an estimate file and as a CSV file.
# One rule for all: exit status 2 and one line on standard error naming the
# file and the reason in Japanese, one wording per reason whatever the
# command or the file's kind; the estimates that could be read still give
# their records. Standard output that cannot be written is said in the same
# words as the screens say it.
#
# Permissions do not stop root, so as root the rows that need them run the
# program as the user nobody (setpriv).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

chmod 0755 "$E2E_DIR"
printf 'directCost = 12000000\n' >good.toml
printf 'projectName,directCost\n工事,12000000\n' >good.csv
cp good.toml secret.toml
cp good.csv secret.csv
chmod 0000 secret.toml secret.csv
mkdir folder.toml folder.csv
mkfifo fifo.toml
head -c $((2 << 20)) /dev/zero | tr '\0' '#' >big.toml

as=()
if ((EUID == 0)); then
  if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$KEIHI"; then
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    as=(unavailable)
  fi
fi
SKIPPED=()

# name ^ run ^ exit status ^ the one line on standard error ^ records out
ROWS=(
  "missing estimate file^calc none.toml^2^keihi: none.toml: ファイルがありません^0"
  "missing CSV file^calc none.csv^2^keihi: none.csv: ファイルがありません^0"
  "estimate file not to be read^AS calc secret.toml^2^keihi: secret.toml: 読み取る権限がありません^0"
  "CSV file not to be read^AS calc secret.csv^2^keihi: secret.csv: 読み取る権限がありません^0"
  "folder as an estimate file^calc folder.toml^2^keihi: folder.toml: フォルダです^0"
  "folder as a CSV file^calc folder.csv^2^keihi: folder.csv: フォルダです^0"
  "device as an estimate file^calc /dev/null^2^keihi: /dev/null: 通常のファイルではありません^0"
  "FIFO as an estimate file^calc fifo.toml^2^keihi: fifo.toml: 通常のファイルではありません^0"
  "estimate file over the size cap^calc big.toml^2^keihi: big.toml: ファイルが大きすぎます^0"
  "a readable file before and after^calc good.toml folder.toml good.csv^2^keihi: folder.toml: フォルダです^2"
  "print, missing estimate file^print --text none.toml^2^keihi: none.toml: ファイルがありません^-"
  "screens, folder as the estimate file^folder.toml^2^keihi: folder.toml: フォルダです^-"
  "standard output on a full device^calc good.toml >/dev/full^1^keihi: 標準出力に書き込めません（空き容量がありません）^-"
)

for row in "${ROWS[@]}"; do
  IFS='^' read -r name run status line records <<<"$row"
  prefix=()
  if [[ $run == AS\ * ]]; then
    run=${run#AS }
    if [[ ${as[0]:-} == unavailable ]]; then
      SKIPPED+=("$name: running as root without a user nobody to run as")
      continue
    fi
    prefix=("${as[@]}")
  fi
  # shellcheck disable=SC2086 # the row's words, a redirection among them
  eval "${prefix[*]} timeout $E2E_TIMEOUT $KEIHI $run" </dev/null >out 2>err
  RC=$?
  expect_status "$name" "$status"
  expect_same "$name: standard error" "$line" "$(cat err)"
  if [[ $records != - ]]; then
    n=$(($(wc -l <out) - 1))
    ((n < 0)) && n=0
    ((n == records)) || fail "$name: $n records written, expected $records: $(head -3 out)"
  fi
done

if ((E2E_FAILURES == 0 && ${#SKIPPED[@]} > 0)); then
  e2e_skip "every other row held; not run here: $(printf '%s; ' "${SKIPPED[@]}")"
fi
e2e_end
