#!/usr/bin/env bash
# Nothing an estimator saved in an estimate file is lost, whatever happens
# around keihi FILE: restarts, a backup that cannot be made, another
# program's change, a lock that cannot be taken, a save that fails at the
# end, a link planted in a shared folder, names of any length, another
# user's file, temporaries and locks left by a keihi that was killed or
# ended by a signal. Each row of the table runs in a fresh folder holding
# FILE as the row prepares it, then checks the exit status, what became of
# FILE, its backups and what else is left beside it, the notice (one row
# of at most 80 columns, in Japanese) and the last line on standard error.
# A row that needs root, or a user to drop to, is skipped elsewhere, and the
# test ends as skipped, naming them, when every other row held.
# The helpers below are called from the table, through eval.
# shellcheck disable=SC2317
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=estimate_lib.sh
source "$(dirname "$0")/estimate_lib.sh"
e2e_begin
# Open to the user nobody, whom some rows run as.
chmod 0755 "$E2E_DIR"

readonly OLD='projectName = "第1回変更"
directCost = 12000000
'
# Larger than a file size limit of 2 KiB: its backup cannot be written.
readonly LARGE="# $(printf 'x%.0s' {1..3000})
$OLD"
KANJI80=$(printf '見%.0s' {1..80})
readonly KANJI80
SKIPPED=()

keihi() { timeout "$E2E_TIMEOUT" "$KEIHI" "$@"; }
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)

# --- Preparations of a row (run in the row's folder) ---

need_root() {
  ((EUID == 0)) || { echo "needs root"; return 1; }
  command -v setpriv >/dev/null || { echo "needs setpriv"; return 1; }
  "${as_nobody[@]}" test -x "$KEIHI" || { echo "the user nobody cannot run $KEIHI"; return 1; }
}

# old NAME [CONTENT]: FILE as the estimator saved it.
old() { printf '%s' "${2-$OLD}" >"$1"; }

# --- Runs that act while the program runs ---

# edited_elsewhere: keihi has est.toml open when another program (sed -i)
# changes it; then the estimator changes the name.
edited_elsewhere() {
  cd .. || return
  start_fed work "$OUT" "$KEIHI" est.toml
  wait_asked "$SETTINGS_PROMPT" 1 || return
  sed -i 's/12000000/13000000/' work/est.toml
  cp work/est.toml theirs.toml
  feed 1 "二"
  wait_asked "$SETTINGS_PROMPT" 2 || return
  feed 0
  end_fed
  mv "$OUT.err" "$ERR"
  cd work || return
}

# ended_by SIGNAL: keihi FILE ended by the signal at a prompt.
ended_by() {
  mkfifo ../answers.fifo
  # A background job of a script starts with INT ignored: given back.
  env "--default-signal=$1" "$KEIHI" est.toml <../answers.fifo >"$OUT" 2>"$ERR" &
  local pid=$!
  on_exit "kill -KILL $pid 2>/dev/null"
  exec 3>../answers.fifo
  prompted() { grep -qF -- "$SETTINGS_PROMPT" "$OUT"; }
  wait_until_within "the first prompt" "$E2E_TIMEOUT" prompted || fail "$ROW: no prompt"
  [[ -e .est.toml.lock ]] || fail "$ROW: no lock file while keihi runs"
  kill "-$1" "$pid"
  wait "$pid"
  local status=$?
  exec 3>&-
  return $status
}

# planted_link: in a sticky folder that all may write, a link of the user
# nobody's to a file of their choosing.
planted_link() {
  mkdir -m 1777 shared
  ln -s ../chosen.toml shared/e.toml
  chown -h 65534:65534 shared/e.toml
}

# --- Checks of a row ---

# holds FILE CONTENT: the file holds exactly CONTENT.
holds() {
  if [[ ! -f $1 ]]; then
    fail "$ROW: $1 is not there"
  elif [[ $(cat "$1") != "${2%$'\n'}" ]]; then
    fail "$ROW: $1 holds '$(head -c 120 "$1")'"
  fi
}

# holds_value FILE KEY VALUE
holds_value() { expect_value "$ROW" "$1" "$2" "$3"; }

# only NAME...: the folder holds these and nothing else (no temporary, no
# lock file, no FILE~).
only() {
  local left
  left=$(find . -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
  local expected
  expected=$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')
  [[ $left == "$expected" ]] || fail "$ROW: the folder holds '$left', expected '$expected'"
}

# notice TEXT: the output shows TEXT as a line of its own.
notice() { grep -qxF -- "$1" "$OUT" || fail "$ROW: no notice '$1' in: $(grep -a '見積' "$OUT" | head -3)"; }

# last_error TEXT: the last line on standard error.
last_error() {
  local last
  last=$(tail -n 1 "$ERR")
  [[ $last == "$1" ]] || fail "$ROW: standard error ends '$last', expected '$1'"
}

# owned FILE OWNER MODE
owned() {
  local got
  got=$(stat -c '%u:%g %a' "$1")
  [[ $got == "$2 $3" ]] || fail "$ROW: $1 is $got, expected $2 $3"
}

# Every notice of the run fits one row of 80 columns.
notices_fit() {
  local line width
  while IFS= read -r line; do
    width=$(printf %s "$line" | iconv -f UTF-8 -t CP932 | wc -c)
    ((width <= 80)) || fail "$ROW: a notice takes $width columns: $line"
  done < <(grep -aE "^($SAVE_FAILED|$BACKUP_KEPT|$BACKUP_FAILED|$SAVED_ELSEWHERE|$OWNER_NOT_KEPT)" "$OUT")
}

# The save-failure notice of a long path: its start and end, the middle
# left out.
shortened_notice() {
  grep -aqx "${SAVE_FAILED}見見*…見*\\.toml（ファイルが大きすぎます）" "$OUT" ||
    fail "$ROW: no shortened notice in: $(grep -a '見積ファイル' "$OUT" | head -2)"
}

# --- The table ---
# name ^ preparation ^ run (stdout to $OUT, stderr to $ERR) ^ exit status
#   ^ checks (after the run, in the row's folder)
ROWS=(
  # Calculate, no print, do not quit: a restart; twice in a row.
  "a restart twice in a row^old est.toml^printf 'N\n1\nN\nN\n' | keihi est.toml >\$OUT 2>\$ERR && printf 'N\n1\nN\nN\n' | keihi est.toml >>\$OUT 2>\$ERR^0^holds_value est.toml.~1~ projectName '\"第1回変更\"'; holds_value est.toml.~1~ directCost 12000000; holds_value est.toml projectName '\"\"'; notice \"\${BACKUP_KEPT}est.toml.~1~\"; only est.toml est.toml.~1~"
  "restarts from the first screen, a change between^old est.toml^answers B 0 | keihi est.toml >\$OUT 2>\$ERR && answers 1 二 B 0 | keihi est.toml >>\$OUT 2>\$ERR^0^holds est.toml.~1~ \"\$OLD\"; holds_value est.toml.~2~ projectName '\"二\"'; notice \"\${BACKUP_KEPT}est.toml.~2~\"; only est.toml est.toml.~1~ est.toml.~2~"
  "numbers taken by others are skipped^old est.toml; mkdir est.toml.~1~; echo x >est.toml.~3~^answers B 0 | keihi est.toml >\$OUT 2>\$ERR^0^holds est.toml.~4~ \"\$OLD\"; holds est.toml.~3~ x; only est.toml est.toml.~1~ est.toml.~3~ est.toml.~4~"
  "a backup that cannot be written keeps FILE^old est.toml \"\$LARGE\"^(ulimit -f 2; answers C 0 | keihi est.toml 2>\$ERR) | cat >\$OUT; (exit \${PIPESTATUS[0]})^1^holds est.toml \"\$LARGE\"; notice \"\${BACKUP_FAILED}est.toml（ファイルが大きすぎます）\"; last_error \"keihi: est.toml: \${UNSAVED_AT_END}（ファイルが大きすぎます）\"; only est.toml"
  "another program changed FILE^old est.toml^edited_elsewhere^0^holds est.toml \"\$(cat ../theirs.toml)\"; holds_value est.toml.keihi-1 projectName '\"二\"'; notice \"\${SAVED_ELSEWHERE}est.toml.keihi-1\"; only est.toml est.toml.keihi-1"
  "a folder under the lock's name^old est.toml; mkdir .est.toml.lock^answers 1 二 0 | keihi est.toml >\$OUT 2>\$ERR^2^holds est.toml \"\$OLD\"; last_error \"keihi: est.toml: \${LOCK_UNAVAILABLE}（フォルダです）\""
  "a link to nowhere under the lock's name^old est.toml; ln -s nowhere .est.toml.lock^answers 1 二 0 | keihi est.toml >\$OUT 2>\$ERR^2^holds est.toml \"\$OLD\"; last_error \"keihi: est.toml: \${LOCK_UNAVAILABLE}（リンクです）\""
  "another user's lock made 0600^need_root; old est.toml; chmod 0777 .; touch .est.toml.lock; chmod 0600 .est.toml.lock; chown 65534 est.toml^answers 1 二 0 | \"\${as_nobody[@]}\" timeout \$E2E_TIMEOUT \$KEIHI est.toml >\$OUT 2>\$ERR^2^holds est.toml \"\$OLD\"; last_error \"keihi: est.toml: \${LOCK_UNAVAILABLE}（開く権限がありません）\""
  "one file under two names^old est.toml; ln est.toml other.toml^answers 1 二 0 | keihi est.toml >\$OUT 2>\$ERR^2^holds est.toml \"\$OLD\"; last_error \"keihi: est.toml: \$HARD_LINKED\""
  "a change that cannot be saved, then the end^old est.toml^(ulimit -f 2; answers 1 二 | keihi est.toml 2>\$ERR) | cat >\$OUT; (exit \${PIPESTATUS[0]})^1^holds est.toml \"\$OLD\"; notice \"\${SAVE_FAILED}est.toml（ファイルが大きすぎます）\"; last_error \"keihi: est.toml: \${UNSAVED_AT_END}（ファイルが大きすぎます）\"; only est.toml"
  "a link planted in a shared sticky folder^need_root; planted_link^answers 1 二 0 | keihi shared/e.toml >\$OUT 2>\$ERR^2^last_error \"keihi: shared/e.toml: \$PLANTED_LINK\"; only shared"
  "an 80-kanji name^old \"\$KANJI80.toml\"^answers 1 二 C 0 | keihi \"\$KANJI80.toml\" >\$OUT 2>\$ERR^0^holds_value \"\$KANJI80.toml.~1~\" projectName '\"二\"'; holds_value \"\$KANJI80.toml\" projectName '\"\"'; notices_fit; only \"\$KANJI80.toml\" \"\$KANJI80.toml.~1~\""
  "a name of 255 bytes^old \"\$(printf 'a%.0s' {1..250}).toml\"^answers 1 二 C 0 | keihi \"\$(printf 'a%.0s' {1..250}).toml\" >\$OUT 2>\$ERR^0^holds_value \"\$(printf 'a%.0s' {1..250}).toml\" projectName '\"\"'; notices_fit; [[ \$(find . -name 'a*~1~' | wc -l) == 1 ]] || fail \"\$ROW: no backup\"; [[ \$(find . -mindepth 1 | wc -l) == 2 ]] || fail \"\$ROW: left: \$(ls -A)\""
  "a save failing under a long path^mkdir -p \"\$KANJI80\"; old \"\$KANJI80/\$KANJI80.toml\"^(ulimit -f 2; answers 1 二 | keihi \"\$KANJI80/\$KANJI80.toml\" 2>\$ERR) | cat >\$OUT; (exit \${PIPESTATUS[0]})^1^notices_fit; shortened_notice; last_error \"keihi: \$KANJI80/\$KANJI80.toml: \${UNSAVED_AT_END}（ファイルが大きすぎます）\""
  "root saves another user's 0600 file^need_root; old est.toml; chown 65534:65534 est.toml; chmod 0600 est.toml^answers 1 二 0 | keihi est.toml >\$OUT 2>\$ERR^0^owned est.toml 65534:65534 600; holds_value est.toml projectName '\"二\"'"
  "another user saves root's shared file^need_root; old est.toml; chmod 0666 est.toml; chmod 0777 .^answers 1 二 0 | \"\${as_nobody[@]}\" timeout \$E2E_TIMEOUT \$KEIHI est.toml >\$OUT 2>\$ERR^0^holds_value est.toml projectName '\"二\"'; notice \"\${OWNER_NOT_KEPT}est.toml\""
  "temporaries of a killed keihi^old est.toml; echo part >.est.toml.tmp-4194999-0; echo part >.est.toml.tmp-1-3; echo mine >.other.toml.tmp-7-0^answers 0 | keihi est.toml >\$OUT 2>\$ERR^0^holds est.toml \"\$OLD\"; only est.toml .other.toml.tmp-7-0"
  "TERM at a prompt^old est.toml^ended_by TERM^143^holds est.toml \"\$OLD\"; only est.toml"
  "HUP at a prompt^old est.toml^ended_by HUP^129^holds est.toml \"\$OLD\"; only est.toml"
  "INT at a prompt^old est.toml^ended_by INT^130^holds est.toml \"\$OLD\"; only est.toml"
)

run_row() {
  local name=$1 prepare=$2 run=$3 status=$4 checks=$5
  local dir=$E2E_DIR/rows/$((++ROW_NUMBER))
  mkdir -p "$dir/work"
  chmod 0755 "$dir"
  cd "$dir/work" || return
  ROW=$name OUT=$dir/out ERR=$dir/err
  : >"$OUT"
  : >"$ERR"
  if [[ -n $prepare ]] && ! eval "$prepare" >"$dir/why"; then
    SKIPPED+=("$name: $(cat "$dir/why")")
    echo "skipped: $name: $(cat "$dir/why")"
    cd "$E2E_DIR" || exit 1
    return
  fi
  eval "$run"
  RC=$?
  cd "$dir/work" || return
  expect_status "$ROW" "$status"
  eval "$checks"
  # Whatever the row, no message in English.
  if LC_ALL=C grep -qE '[A-Za-z]{4,}' <(grep -av '^keihi: .*[A-Za-z]\{4,\}\.toml' "$ERR" | sed 's/^keihi: [^:]*: //'); then
    fail "$ROW: standard error is not in Japanese: $(head -2 "$ERR")"
  fi
  cd "$E2E_DIR" || exit 1
}

ROW_NUMBER=0
for row in "${ROWS[@]}"; do
  IFS='^' read -r -a fields <<<"$row"
  run_row "${fields[@]}" "" "" "" ""
done

if ((E2E_FAILURES == 0 && ${#SKIPPED[@]} > 0)); then
  e2e_skip "every other row held; not run here: $(printf '%s; ' "${SKIPPED[@]}")"
fi
e2e_end
