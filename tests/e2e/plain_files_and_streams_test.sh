#!/usr/bin/env bash
# What the report files hold whatever the program's surroundings: every
# locale estimators run, closed or failing standard streams, a file size
# limit, a full device, names already taken and a report file changed by
# someone else between two reports. Each row of the table runs the program
# in a fresh empty folder and then checks the same things:
# - the exit status;
# - every new .prn file holds exactly the bytes of whole reports (as many as
#   the row says, byte for byte those of a run in C.UTF-8), and there is no
#   other new file but whole PDFs: no temporary, no part of a report;
# - whatever was in the folder before is as it was;
# - the status line below the printing notice says what became of the
#   report, on one row of at most 80 columns, with a Japanese reason;
# - what standard error must say, if anything.
# A row whose locale or mount this machine cannot give is skipped, and the
# test ends as skipped, naming them, when every other row held.
# The helpers below are called from the table, through eval.
# shellcheck disable=SC2317
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

# Estimate, calculate, print on B4 with margin 1: one report.
road=(N 2 12000000 計算 Y 1 1)
answers "${road[@]}" Y >road.in
answers "${road[@]}" B 計算 Y 1 1 Y >road2.in
answers 1 '工事¥‾' "${road[@]}" Y >yen.in
# The inputs the rows of the table read.
# shellcheck disable=SC2034
readonly ROAD=$PWD/road.in ROAD2=$PWD/road2.in YEN=$PWD/yen.in

# The bytes of one report, from a run in C.UTF-8 that nothing disturbs.
mkdir reference
run_keihi reference.out road.in reference
mapfile -t reference_files < <(prn_files reference)
if ((RC != 0 || ${#reference_files[@]} != 1)); then
  fail "reference run: exit status $RC, report files: ${reference_files[*]:-none}"
  e2e_end
fi
readonly REFERENCE=$PWD/reference/${reference_files[0]}
expect_reports "reference run" "$REFERENCE" 1 "$B4_REPORT_LINES"

SKIPPED=()

# keihi ARG...: the program, bounded in time, in the current folder.
keihi() { timeout "$E2E_TIMEOUT" "$KEIHI" "$@"; }

# --- Preparations of a row (run in the row's folder, before the program) ---

# need_locale NAME CHARMAP: the locale exists here, or the row is skipped.
need_locale() {
  if [[ $(LC_ALL=$1 locale charmap 2>/dev/null) != "$2" ]]; then
    echo "locale $1 is not installed (scripts/install-deps.sh test generates it)"
    return 1
  fi
}

# Names of the seconds from now on, far more than a run takes.
stamps() {
  local now i
  now=$(date +%s)
  for ((i = 0; i < 12; i++)); do date -d "@$((now + i))" +%Y%m%d-%H%M%S; done
}

# Every name a report file of those seconds may take.
take_all_prn_names() {
  local stamp
  for stamp in $(stamps); do
    printf 'keihi-%s.prn\n' "$stamp"
    seq -f "keihi-$stamp-%g.prn" 2 999
  done | xargs touch
}

# The first report's PDF name taken by a file, its -2 form by a link to
# nowhere: the PDF takes the -3 form.
take_pdf_names() {
  local stamp
  for stamp in $(stamps); do
    printf 'earlier\n' >"keihi-$stamp-1.pdf"
    ln -s ../made-through-a-link "keihi-$stamp-1-2.pdf"
  done
}

# A device too small for the PDF of a report (the .prn file fits).
mount_small_device() {
  local why
  if ! why=$(mount -t tmpfs -o size=8k,mode=0700 keihi-e2e . 2>&1); then
    echo "cannot mount a tmpfs here: $why"
    return 1
  fi
  on_exit "umount '$PWD'"
}

# --- Runs that act while the program runs ---

# change_between_reports CHANGE: one report, then CHANGE (a command given
# the report file's name) done to its file by someone else, then a second
# report. The changed file must be left as the change made it, and the
# second report must stand whole in a new file that the status line names.
# Checks for itself; the row's own checks look at nothing.
change_between_reports() {
  local change=$1
  cd .. || return
  start_fed work fed.out
  feed "${road[@]}"
  wait_asked "$FINAL_QUESTION" 1 || return
  local first
  first=$(prn_files work)
  (cd work && eval "$change \"\$first\"")
  cp "work/$first" changed.prn
  feed B 計算 Y 1 1
  wait_asked "$FINAL_QUESTION" 2 || return
  feed Y
  end_fed
  expect_status "$ROW" 0
  local second line
  line=$(status_line fed.out)
  second=${line#"$PRINTED_TO"}
  second=${second%%、*}
  if [[ $second == "$first" || ! -f work/$second ]]; then
    fail "$ROW: the second report's status line '$line' does not name a new file"
  elif ! cmp -s "$REFERENCE" "work/$second"; then
    fail "$ROW: the new file $second is not one whole report"
  fi
  if ! cmp -s changed.prn "work/$first"; then
    fail "$ROW: the changed file $first was written to: $(od -c "work/$first" | head -3)"
  fi
  cd work || return
}

# close_output_after_report SIGNAL-OPTION: the program's output goes to a
# pipe that the test closes once the report is on disk (both files); then
# the program is answered. Any write after that fails (EPIPE) or raises
# SIGPIPE, as env's option leaves the signal.
close_output_after_report() {
  mkfifo ../in.fifo ../out.fifo
  exec 4<>../out.fifo
  env "$1" timeout "$E2E_TIMEOUT" "$KEIHI" <../in.fifo >../out.fifo 2>"$ERR" 4<&- &
  local pid=$!
  exec 3>../in.fifo
  answers "${road[@]}" >&3
  pdf_made() { compgen -G 'keihi-*.pdf' >/dev/null; }
  wait_until_within "the report's PDF" "$E2E_TIMEOUT" pdf_made || fail "$ROW: no PDF appeared"
  exec 4<&-
  # The program may have ended already, at its first write.
  (trap '' PIPE && answers Y >&3) 2>/dev/null
  exec 3>&-
  wait "$pid"
}

# --- Extra checks of a row ---

# pdf_shows TEXT: the PDF's text holds TEXT (blanks aside).
pdf_shows() { expect_pdf "$ROW" "$(compgen -G 'keihi-*.pdf' | head -1)" "" "$1"; }

# --- The table ---
# name ^ preparation ^ run (stdout to $OUT, stderr to $ERR) ^ exit status
#   ^ reports in the new .prn file ^ status line ^ on stderr ^ extra check
# Status line forms: "pdf" printed with its PDF (also "pdf:-1-3": the PDF's
# name ends so), "nopdf[:REASON]" printed without a PDF, "failed:REASON"
# not printed, "-" not looked at (the output is gone).
ROWS=(
  "LANG=ja_JP.UTF-8^need_locale ja_JP.UTF-8 UTF-8^LANG=ja_JP.UTF-8 keihi <\$ROAD >\$OUT 2>\$ERR^0^1^pdf^^"
  "LC_ALL=ja_JP.eucJP^need_locale ja_JP.eucJP EUC-JP^LC_ALL=ja_JP.eucJP keihi <\$ROAD >\$OUT 2>\$ERR^0^1^pdf^^"
  "LC_CTYPE=ja_JP.UTF-8^need_locale ja_JP.UTF-8 UTF-8^LC_CTYPE=ja_JP.UTF-8 keihi <\$ROAD >\$OUT 2>\$ERR^0^1^pdf^^"
  "FC_LANG=ja^^FC_LANG=ja keihi <\$ROAD >\$OUT 2>\$ERR^0^1^pdf^^"
  "standard input closed^^keihi <&- >\$OUT 2>\$ERR^0^0^-^^"
  "standard output closed, two reports^^keihi <\$ROAD2 >&- 2>\$ERR^0^2^-^^"
  "standard error closed, fontconfig warning^^FONTCONFIG_FILE=/nonexistent.conf keihi <\$ROAD2 >\$OUT 2>&-^0^2^pdf:-2^^"
  "file size limit 2 KiB^^(ulimit -f 2; keihi <\$ROAD 2>\$ERR) | cat >\$OUT; (exit \${PIPESTATUS[0]})^0^0^failed:ファイルが大きすぎます^^"
  "file size limit 8 KiB^^(ulimit -f 8; keihi <\$ROAD 2>\$ERR) | cat >\$OUT; (exit \${PIPESTATUS[0]})^0^1^nopdf:ファイルが大きすぎます^^"
  "device too small for the PDF^mount_small_device^keihi <\$ROAD >\$OUT 2>\$ERR^0^1^nopdf:空き容量がありません^^"
  "every .prn name taken^take_all_prn_names^keihi <\$ROAD >\$OUT 2>\$ERR^0^0^failed:使える名前がありません^^"
  "PDF names taken^take_pdf_names^keihi <\$ROAD >\$OUT 2>\$ERR^0^1^pdf:-1-3^^"
  "standard output on a full device^^keihi <\$ROAD >/dev/full 2>\$ERR^1^0^-^keihi: 標準出力に書き込めません（空き容量がありません）^"
  "output pipe closed after a report, SIGPIPE ignored^^close_output_after_report --ignore-signal=PIPE^1^1^-^keihi: 標準出力に書き込めません（出力先が閉じられました）^"
  "output pipe closed after a report, SIGPIPE default^^close_output_after_report --default-signal=PIPE^141^1^-^^"
  "report file emptied between reports^^change_between_reports ': >'^0^-^-^^"
  "report file added to between reports^^change_between_reports 'echo note >>'^0^-^-^^"
  "project name with ¥ and ‾^^keihi <\$YEN >\$OUT 2>\$ERR^0^-^pdf^^pdf_shows 工事¥‾"
)

# snapshot: every name under here with its type and contents' checksum.
snapshot() {
  find . -mindepth 1 -printf '%p %y %l\n' | LC_ALL=C sort
  find . -type f -exec md5sum {} + 2>/dev/null | LC_ALL=C sort
}

# check_status_line FORM: the status line of $OUT against the row's form.
check_status_line() {
  local form=$1 prn=$2 line kind expected reason
  line=$(status_line "$OUT")
  kind=${form%%:*}
  expected=${form#*:}
  [[ $expected == "$form" ]] && expected=
  local width
  width=$(printf %s "$line" | iconv -f UTF-8 -t CP932 2>/dev/null | wc -c)
  if ((width > 80)); then fail "$ROW: the status line takes $width columns: '$line'"; fi
  case $kind in
    pdf)
      local pdf=${prn%.prn}${expected:--1}.pdf
      if [[ $line != "$(printed_line "$prn" "$pdf")" ]]; then
        fail "$ROW: status line '$line', expected '$(printed_line "$prn" "$pdf")'"
      elif [[ ! -f $pdf ]]; then
        fail "$ROW: the status line names $pdf, which is not there"
      fi
      return
      ;;
    nopdf) [[ $line == "$PRINTED_TO$prn（$NO_PDF"*"）" ]] || fail "$ROW: status line '$line', expected '$(no_pdf_line "$prn" ...)'" ;;
    failed) [[ $line == "    印刷できませんでした: keihi-"*".prn（"*"）" ]] || fail "$ROW: status line '$line', expected '    印刷できませんでした: keihi-...prn（...）'" ;;
  esac
  reason=${line##*（}
  reason=${reason#"$NO_PDF"}
  reason=${reason%）}
  if [[ -n $expected && $reason != "$expected" ]]; then
    fail "$ROW: the status line gives the reason '$reason', expected '$expected'"
  elif LC_ALL=C grep -qE '[A-Za-z]{3,}' <<<"${reason//IPAGothic/}"; then
    fail "$ROW: the reason '$reason' is not in Japanese"
  fi
}

run_row() {
  local name=$1 prepare=$2 run=$3 status=$4 reports=$5 form=$6 stderr=$7 extra=$8
  local dir=$E2E_DIR/rows/$((++ROW_NUMBER))
  mkdir -p "$dir/work"
  cd "$dir/work" || return
  ROW=$name OUT=$dir/out ERR=$dir/err
  : >"$OUT"
  : >"$ERR"
  # In this shell: a mount made here must be undone on exit, and the
  # program must start in the folder mounted over.
  if [[ -n $prepare ]] && ! eval "$prepare" >"$dir/why"; then
    SKIPPED+=("$name: $(cat "$dir/why")")
    echo "skipped: $name: $(cat "$dir/why")"
    cd "$E2E_DIR" || exit 1
    return
  fi
  cd "$dir/work" || return
  snapshot >"$dir/before"
  eval "$run"
  RC=$?
  [[ $PWD == "$dir/work" ]] || cd "$dir/work" || return
  expect_status "$ROW" "$status"

  # What was here is as it was; anything new is a report file or a PDF.
  local prn_new=() other=() file
  while IFS= read -r file; do
    case $file in
      keihi-*.prn) prn_new+=("$file") ;;
      keihi-*.pdf) ;;
      *) other+=("$file") ;;
    esac
  done < <(comm -13 <(sed -n 's|^\./\([^ ]*\) .*|\1|p' "$dir/before" | LC_ALL=C sort -u) \
    <(find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort))
  if [[ $reports != - ]]; then
    if ((${#other[@]} > 0)); then fail "$ROW: files left that are no report: ${other[*]}"; fi
    local changed
    changed=$(snapshot | comm -23 "$dir/before" - | head -3)
    [[ -z $changed ]] || fail "$ROW: what was here before was changed: $changed"
    if ((reports == 0 && ${#prn_new[@]} > 0)); then
      fail "$ROW: report files left: ${prn_new[*]} ($(stat -c %s "${prn_new[@]}" | tr '\n' ' ')bytes)"
    elif ((reports > 0)); then
      if ((${#prn_new[@]} != 1)); then
        fail "$ROW: expected one new report file, found ${#prn_new[@]}: ${prn_new[*]:-none}"
      else
        expect_reports "$ROW" "${prn_new[0]}" "$reports" "$B4_REPORT_LINES" "$REFERENCE"
      fi
    fi
    for file in keihi-*.pdf; do
      [[ -f $file && ! -L $file ]] || continue
      grep -q "$file" "$dir/before" && continue
      expect_pdf "$ROW" "$file"
    done
  fi
  if [[ $form != - ]]; then check_status_line "$form" "${prn_new[0]:-}"; fi
  if [[ -n $stderr ]] && ! grep -qxF -- "$stderr" "$ERR"; then
    fail "$ROW: standard error does not say '$stderr': $(head -3 "$ERR")"
  fi
  [[ -z $extra ]] || eval "$extra"
  cd "$E2E_DIR" || exit 1
}

ROW_NUMBER=0
for row in "${ROWS[@]}"; do
  IFS='^' read -r -a fields <<<"$row"
  run_row "${fields[@]}" "" "" "" "" "" "" "" ""
done

if ((E2E_FAILURES == 0 && ${#SKIPPED[@]} > 0)); then
  e2e_skip "every other row held; not run here: $(printf '%s; ' "${SKIPPED[@]}")"
fi
e2e_end
