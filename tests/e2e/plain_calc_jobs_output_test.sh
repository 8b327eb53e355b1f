#!/usr/bin/env bash
# keihi calc --jobs N into a regular file, where the workers put each
# piece's records in place themselves: whatever the output is (a new file,
# the shell's lines before and after it, a file appended to, a longer file
# written over, standard error in the same file, -o, several inputs), the
# file, standard error and the exit status are those of --jobs 1 under the
# same redirection. Then what may meet the output mid-run: the file size
# limit and a full tmpfs (a clear reason, a failure status, whole records
# only, -o's file kept), the file cut or grown by another program (the
# records where write(2) would have put them), and an ending signal (the
# program dies of it, the file ends after a whole record, -o's file kept).
#
# The full tmpfs needs the right to mount one (root); skipped otherwise.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
e2e_begin

# rows ROWS: a generated CSV, a refused row now and then.
rows() {
  awk -v rows="$1" 'BEGIN {
    srand(7)
    print "projectName,directCost,baseCategory,transportCategory,safetyCategory,environmentCategory,secondaryProductsCost,builtUpTransport,temporaryWorksCost,servicesCost,builtUpSafety"
    for (i = 1; i <= rows; i++) {
      direct = int(1000 * 10 ^ (rand() * 6.5))
      if (i % 997 == 0) direct = 5
      name = (i % 3 == 0) ? "\"工区 " i ", 推進\"" : "工事" i
      printf "%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", name, direct, 1 + i % 3, 1 + int(i / 3) % 3, \
        1 + i % 2, 1 + int(i / 7) % 3, int(direct * rand() / 2), int(rand() * 100000), \
        int(direct * rand() / 10), int(rand() * 50000), int(rand() * 200000)
    }
  }'
}
rows 24000 >in.csv
# JSON records are four times as long: fewer rows for as many steps.
rows 6000 >json.csv
cp "$examples/open-cut.toml" one.toml

# --- The same bytes as one job, whatever the output ---------------------------
# Each case is a shell command with $J for the jobs; it writes out and err.
# shellcheck disable=SC2016  # $KEIHI and $J expand in the bash that runs each case
CASES=(
  'a new file|"$KEIHI" calc --jobs $J in.csv >out 2>err'
  'between the shell'"'"'s own lines|{ echo before; "$KEIHI" calc --jobs $J in.csv; echo after; } >out 2>err'
  'appended to a file|printf "old\n" >out; "$KEIHI" calc --jobs $J in.csv >>out 2>err'
  'over a longer file from its start|head -c 12000000 /dev/zero | tr "\0" x >out; "$KEIHI" calc --jobs $J in.csv 1<>out 2>err'
  'three inputs, an estimate file between|"$KEIHI" calc --jobs $J in.csv one.toml in.csv >out 2>err'
  'as JSON|"$KEIHI" calc --jobs $J --format json json.csv >out 2>err'
  'with -o|printf "old\n" >out; "$KEIHI" calc --jobs $J -o out in.csv 2>err'
)
export KEIHI
for row in "${CASES[@]}"; do
  IFS='|' read -r name command <<<"$row"
  J=1 timeout "$E2E_TIMEOUT" bash -c "$command"
  one=$?
  mv out one.out
  mv err one.err
  for J in 4 8; do
    J=$J timeout "$E2E_TIMEOUT" bash -c "$command"
    RC=$?
    ((RC == one)) || fail "$name, --jobs $J: exit status $RC, --jobs 1 gave $one"
    cmp -s one.out out || fail "$name, --jobs $J: the file differs ($(cmp one.out out 2>&1))"
    cmp -s one.err err || fail "$name, --jobs $J: standard error differs ($(cmp one.err err 2>&1))"
  done
done
"$KEIHI" calc --jobs 1 in.csv >expected 2>/dev/null

# Standard error in the same file: the refusals go in at the descriptor's
# offset between the records (where, depends on when each writes), and no
# record is written over.
"$KEIHI" calc --jobs 1 in.csv >one.out 2>&1
"$KEIHI" calc --jobs 4 in.csv >out 2>&1
cmp -s <(sort one.out) <(sort out) || fail "standard error in the same file: the lines differ from --jobs 1's"

# whole_prefix WHAT FILE: FILE is the start of the records, up to a whole one.
whole_prefix() {
  local size
  size=$(stat -c %s "$2")
  ((size > 0)) || { fail "$1: nothing written"; return; }
  cmp -s -n "$size" "$2" expected || fail "$1: not the start of the records ($(cmp -n "$size" "$2" expected 2>&1))"
  [[ $(tail -c 1 "$2" | od -An -tx1 | tr -d ' ') == 0a ]] || fail "$1: ends inside a record: $(tail -c 60 "$2" | cat -v)"
}

# --- The file size limit --------------------------------------------------------
(ulimit -f 2048 && exec "$KEIHI" calc --jobs 1 in.csv >limited 2>one.err)
one=$?
(ulimit -f 2048 && exec "$KEIHI" calc --jobs 4 in.csv >limited 2>err)
RC=$?
((RC == one && RC != 0)) || fail "file size limit: exit status $RC, --jobs 1 gave $one"
expect_same "file size limit: the reason" "$(tail -n 1 one.err)" "$(tail -n 1 err)"
grep -q 'ファイルが大きすぎます' err || fail "file size limit: no reason in Japanese: $(tail -n 1 err)"
whole_prefix "file size limit" limited

# --- A full tmpfs ---------------------------------------------------------------
mkdir full
if mount -t tmpfs -o size=2m tmpfs full 2>/dev/null; then
  on_exit "umount '$E2E_DIR/full'"
  "$KEIHI" calc --jobs 1 in.csv >full/out 2>one.err
  one=$?
  rm -f full/out
  "$KEIHI" calc --jobs 4 in.csv >full/out 2>err
  RC=$?
  ((RC == one && RC != 0)) || fail "full tmpfs: exit status $RC, --jobs 1 gave $one"
  expect_same "full tmpfs: the reason" "$(tail -n 1 one.err)" "$(tail -n 1 err)"
  grep -q '空き容量がありません' err || fail "full tmpfs: no reason in Japanese: $(tail -n 1 err)"
  whole_prefix "full tmpfs" full/out
  rm -f full/out
  printf 'old\n' >full/kept
  "$KEIHI" calc --jobs 4 -o full/kept in.csv 2>err
  RC=$?
  ((RC != 0)) || fail "full tmpfs, -o: exit status 0"
  grep -q '^keihi: full/kept: .*空き容量がありません' err || fail "full tmpfs, -o: the reason: $(tail -n 1 err)"
  expect_same "full tmpfs, -o: the file kept" old "$(cat full/kept)"
  expect_same "full tmpfs, -o: the files left" kept "$(ls full)"
fi

# --- Another program at the file mid-run ------------------------------------------
rows 200000 >big.csv
"$KEIHI" calc --jobs 1 big.csv >expected 2>/dev/null
big_status=$?
blocks_over() { (($(stat -c %b "$1" 2>/dev/null || echo 0) > $2)); }

# started OUT ARGS...: keihi calc --jobs 2 ARGS in the background, its
# output in OUT, once it has written something there.
started() {
  local out=$1
  shift
  "$KEIHI" calc --jobs 2 "$@" >"$out" 2>bg.err &
  PID=$!
  wait_until_within "records in $out" "$E2E_DEADLINE" blocks_over "$out" 16
}

# Cut to nothing: the bytes before the cut read as zeros, the rest in place.
if started cut big.csv; then
  : >cut
  wait "$PID"
  RC=$?
  expect_status "file cut under it" "$big_status"
  /usr/bin/python3 - cut expected <<'EOF' || fail "file cut under it: the records after the cut are not at their places"
import sys
got, want = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
after = got.rfind(b"\0") + 1
sys.exit(0 if len(got) == len(want) and got[after:] == want[after:] else 1)
EOF
fi
# Grown by a writer appending: the records are whole and the file theirs.
if started grown big.csv; then
  printf 'zzz' >>grown
  wait "$PID"
  RC=$?
  expect_status "file grown under it" "$big_status"
  cmp -s grown expected || fail "file grown under it: the file differs ($(cmp grown expected 2>&1))"
fi

# --- An ending signal mid-run ---------------------------------------------------
# The program is stopped before the signal, so that it cannot end first.
if started signalled big.csv; then
  kill -STOP "$PID"
  kill -TERM "$PID"
  kill -CONT "$PID"
  wait "$PID"
  RC=$?
  expect_status "SIGTERM mid-run" 143
  whole_prefix "SIGTERM mid-run" signalled
fi
printf 'old\n' >kept
"$KEIHI" calc --jobs 2 -o kept big.csv 2>bg.err &
PID=$!
# Its temporary file beside kept, once records are in it.
temporary_written() {
  local file
  for file in .kept.tmp-*; do [[ -f $file ]] && blocks_over "$file" 16 && return 0; done
  return 1
}
if wait_until_within "records in -o's temporary file" "$E2E_DEADLINE" temporary_written; then
  kill -STOP "$PID"
  kill -TERM "$PID"
  kill -CONT "$PID"
  wait "$PID"
  RC=$?
  expect_status "SIGTERM mid-run, -o" 143
  expect_same "SIGTERM mid-run, -o: the file kept" old "$(cat kept)"
  leftover=$(ls -A | grep -e '^\.kept' || true)
  [[ -z $leftover ]] || fail "SIGTERM mid-run, -o: files left: $leftover"
else
  kill "$PID" 2>/dev/null
  wait "$PID"
fi
e2e_end
