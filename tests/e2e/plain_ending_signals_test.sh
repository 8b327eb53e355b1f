#!/usr/bin/env bash
# Signals in plain mode. SIGTERM sent while a report is being written (the
# PDF's font set-up is made to wait on a pipe, so the signal comes at that
# very point): the report is finished first, its .prn and its PDF whole and
# no temporary file left, and then the program dies of SIGTERM. A signal at
# a question ends the program at once, by that signal, and leaves only
# finished files. A signal while keihi calc writes its records ends it
# after a whole record.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
command -v perl >/dev/null || e2e_skip "perl is needed"
e2e_begin

answers 1 "工事" N 2 12000000 計算 Y 1 1 Y >road.in

# The files of a finished B4 report and no other: name, complete .prn and PDF.
expect_whole_report() {
  local what=$1 dir=$2
  expect_report_and_pdf "$what" "$dir"
  [[ -n $PRN ]] || return
  expect_reports "$what" "$dir/$PRN" 1 "$B4_REPORT_LINES"
  expect_pdf "$what" "$dir/${PRN%.prn}-1.pdf" portrait
}

# --- During the writing of a report -----------------------------------------
mkdir during
mkfifo fonts.conf
(cd during && FONTCONFIG_FILE=$E2E_DIR/fonts.conf exec "$KEIHI") <road.in >during.out 2>during.err &
pid=$!
on_exit "kill -KILL $pid 2>/dev/null"
# Once the program opens the font configuration (a writer can open the pipe
# only then), SIGTERM goes to it, and then the configuration: the system's.
perl -MFcntl -e '
  my ($fifo, $pid, $seconds) = @ARGV;
  my $deadline = time + $seconds;
  my $w;
  until (sysopen($w, $fifo, O_WRONLY | O_NONBLOCK)) {
    exit 2 if time > $deadline;
    select(undef, undef, undef, 0.02);
  }
  kill "TERM", $pid or exit 3;
  fcntl($w, F_SETFL, fcntl($w, F_GETFL, 0) & ~O_NONBLOCK);
  $SIG{PIPE} = "IGNORE";  # a program that died meanwhile reads no more
  print $w qq(<?xml version="1.0"?><fontconfig><include>/etc/fonts/fonts.conf</include></fontconfig>\n);
  close $w;
  exit 0;
' "$E2E_DIR/fonts.conf" "$pid" "$E2E_TIMEOUT" || fail "the program did not open its font configuration (perl: $?)"
wait "$pid" && RC=0 || RC=$?
expect_status "SIGTERM while writing a report" 143
expect_whole_report "SIGTERM while writing a report" during
ls during/*.part-* 2>/dev/null && fail "a temporary file left behind"

# --- At a question ------------------------------------------------------------
# After one report, at the final question; and before anything was printed.
for stop in final first; do
  mkdir "$stop"
  rm -f answers.fifo
  mkfifo answers.fifo
  (cd "$stop" && exec "$KEIHI") <answers.fifo >"$stop.out" 2>"$stop.err" &
  pid=$!
  on_exit "kill -KILL $pid 2>/dev/null"
  exec 3>answers.fifo
  if [[ $stop == final ]]; then
    answers 1 "工事" N 2 12000000 計算 Y 1 1 >&3
    question="$FINAL_QUESTION"
  else
    question="区分の番号"
  fi
  question_came() { grep -qF -- "$question" "$stop.out" 2>/dev/null; }
  wait_until_within "'$question' in $stop.out" "$E2E_TIMEOUT" question_came ||
    fail "$stop: the question never came"
  kill -TERM "$pid"
  wait "$pid" && RC=0 || RC=$?
  exec 3>&-
  expect_status "SIGTERM at the $stop question" 143
  if [[ $stop == final ]]; then
    expect_whole_report "SIGTERM at the final question" "$stop"
  else
    expect_same "files after SIGTERM at the first question" "" "$(ls -A "$stop")"
  fi
done

# --- While keihi calc writes its records ---------------------------------------
# Its standard output is a pipe of one page that the test stops reading once
# it is full: the program is then inside a write of many records, of which
# the pipe holds a part. The signal comes there; the test then reads on to
# the end. The output must end after a whole record, however many there
# are, and the program die of the signal.
seq 1 4000 | sed 's/.*/&000000/' | sed '1i directCost' >many.csv
header_commas=$(printf 'directCost\n1000\n' | "$KEIHI" calc 2>/dev/null | head -n 1 | tr -cd , | wc -c)
for signal in TERM INT HUP; do
  perl -e '
    my ($keihi, $csv, $signal, $seconds) = @ARGV;
    pipe(my $r, my $w) or exit 2;
    fcntl($w, 1031, 4096);  # F_SETPIPE_SZ: one page
    my $pid = fork // exit 2;
    if ($pid == 0) {
      close $r;
      open(STDOUT, ">&", $w) or exit 2;
      exec $keihi, "calc", $csv;
      exit 2;
    }
    close $w;
    # Full: FIONREAD says the page is taken.
    my $deadline = time + $seconds;
    for (;;) {
      my $n = pack("L", 0);
      ioctl($r, 0x541B, $n) or exit 3;
      last if unpack("L", $n) >= 4096;
      exit 4 if time > $deadline;
      select(undef, undef, undef, 0.01);
    }
    kill $signal, $pid or exit 5;
    binmode STDOUT;
    while (sysread($r, my $piece, 65536)) { print $piece; }
    waitpid($pid, 0);
    print STDERR (($? & 127) . "\n");
    exit 0;
  ' "$KEIHI" many.csv "$signal" "$E2E_TIMEOUT" >"calc-$signal.out" 2>"calc-$signal.status" ||
    fail "SIG$signal during keihi calc: the driver stopped ($?)"
  expect_same "SIG$signal during keihi calc: the number of the signal it died of" \
    "$(kill -l "$signal")" "$(cat "calc-$signal.status")"
  records=$(($(wc -l <"calc-$signal.out") - 1))
  ((records > 0 && records < 4000)) || fail "SIG$signal during keihi calc: $records records, expected some but not all"
  last=$(tail -c 2 "calc-$signal.out" | od -An -tx1 | tr -d ' \n')
  commas=$(tail -n 1 "calc-$signal.out" | tr -cd , | wc -c)
  if [[ $last != 0d0a || $commas != "$header_commas" ]]; then
    fail "SIG$signal during keihi calc: the output ends inside a record: $(tail -c 80 "calc-$signal.out" | cat -v)"
  fi
done

e2e_end
