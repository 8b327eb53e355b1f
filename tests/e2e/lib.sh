# Shared helpers of the plain-mode end-to-end tests, sourced by each
# tests/e2e/plain_*_test.sh. Each test runs the built program ($KEIHI) with
# its answers piped in (standard input is no terminal, so the program runs
# its plain console), in a scratch directory of its own that is removed on
# exit, and reports every failed check with what was expected and what came.
#
# A test ends with e2e_end (0 when every check held, 1 otherwise) or
# e2e_skip (77, which CTest shows as skipped).

set -u

if [[ -z ${KEIHI:-} || ! -x ${KEIHI:-} ]]; then
  echo "KEIHI must name the built keihi program (got '${KEIHI:-}')" >&2
  exit 1
fi
KEIHI=$(realpath "$KEIHI")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# shellcheck source=wait_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_lib.sh"

# Every run is bounded: a program that loops or waits on a closed input
# is killed and reported as timed out.
readonly E2E_TIMEOUT=$E2E_DEADLINE

# The program's texts, and the report's facts and checks.
# shellcheck source=texts.sh
source "$(dirname "${BASH_SOURCE[0]}")/texts.sh"
# shellcheck source=report_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/report_lib.sh"

E2E_FAILURES=0
E2E_CLEANUPS=()
E2E_DIR=

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  E2E_FAILURES=$((E2E_FAILURES + 1))
}

# Runs a command when the test exits (after a failure too), before the
# scratch directory is removed; the last registered runs first.
on_exit() { E2E_CLEANUPS+=("$1"); }

e2e_cleanup() {
  local i
  for ((i = ${#E2E_CLEANUPS[@]} - 1; i >= 0; i--)); do eval "${E2E_CLEANUPS[i]}" || true; done
  cd /
  if [[ -n $E2E_DIR && -d $E2E_DIR ]]; then
    chmod -R u+w "$E2E_DIR" 2>/dev/null || true
    rm -rf "$E2E_DIR"
  fi
}

# Makes the scratch directory and goes into it.
e2e_begin() {
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/keihi-e2e.XXXXXX")
  trap e2e_cleanup EXIT
  cd "$E2E_DIR" || exit 1
}

e2e_end() {
  if ((E2E_FAILURES > 0)); then
    echo "$E2E_FAILURES check(s) failed" >&2
    exit 1
  fi
  echo "PASS"
  exit 0
}

e2e_skip() {
  echo "SKIP: $*"
  exit 77
}

# answers LINE... : the lines, each ended by a line feed.
answers() { printf '%s\n' "$@"; }

# run_keihi OUT INPUT [DIR]: runs the program in DIR (default: here) with
# the file INPUT as standard input; its output goes to OUT and its errors
# to OUT.err. The exit status is left in RC (124: timed out).
run_keihi() {
  local out=$1 input=$2 dir=${3:-.}
  (cd "$dir" && exec timeout "$E2E_TIMEOUT" "$KEIHI") <"$input" >"$out" 2>"$out.err"
  RC=$?
}

# run_answers OUT ANSWER...: run_keihi with the answers as input.
run_answers() {
  local out=$1
  shift
  answers "$@" >"$out.in"
  run_keihi "$out" "$out.in"
}

# expect_status WHAT EXPECTED: the exit status of the last run.
expect_status() {
  local what=$1 expected=$2
  if ((RC == 124)); then
    fail "$what: the program did not end within ${E2E_TIMEOUT}s"
  elif ((RC != expected)); then
    fail "$what: exit status $RC, expected $expected"
  fi
}

# expect_same WHAT EXPECTED ACTUAL: two texts, with a diff when they differ.
expect_same() {
  local what=$1 expected=$2 actual=$3
  if [[ $expected != "$actual" ]]; then
    fail "$what differs (- expected, + actual):"
    diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | tail -n +3 >&2
  fi
}

# expect_line WHAT FILE LINE: FILE holds LINE as a whole line.
expect_line() {
  local what=$1 file=$2 line=$3
  if ! grep -aqFx -- "$line" "$file"; then
    fail "$what: no line '$line' in $file"
  fi
}

# expect_no_line WHAT FILE LINE: FILE does not hold LINE as a whole line.
expect_no_line() {
  local what=$1 file=$2 line=$3
  if grep -aqFx -- "$line" "$file"; then
    fail "$what: unexpected line '$line' in $file"
  fi
}

# count_lines FILE LINE: how many whole lines of FILE are LINE.
count_lines() { grep -acFx -- "$2" "$1"; }

# expect_count WHAT FILE LINE N: LINE stands N times in FILE.
expect_count() {
  local what=$1 file=$2 line=$3 expected=$4 actual
  actual=$(count_lines "$file" "$line")
  if ((actual != expected)); then
    fail "$what: '$line' stands $actual times in $file, expected $expected"
  fi
}

# expect_smaller WHAT FILE BYTES: the file is below BYTES bytes.
expect_smaller() {
  local what=$1 file=$2 limit=$3 size
  size=$(stat -c %s "$file")
  if ((size >= limit)); then
    fail "$what: $file has $size bytes, expected fewer than $limit (a loop?)"
  fi
}

# expect_no_words WHAT FILE...: none of the words of a value that is not
# finite, in any case, anywhere in the files.
expect_no_words() {
  local what=$1 file
  shift
  for file in "$@"; do
    if LC_ALL=C grep -aqiE 'inf|nan' "$file"; then
      fail "$what: $file holds inf or nan: $(LC_ALL=C grep -aioE '.{0,20}(inf|nan).{0,20}' "$file" | head -3)"
    fi
  done
}

# expect_plain_output WHAT FILE: the output's only control bytes are line
# feed, form feed and BEL, and no C1 control is written in UTF-8.
expect_plain_output() {
  local what=$1 file=$2 found
  found=$(LC_ALL=C grep -aobP '[\x00-\x06\x08-\x09\x0b\x0d-\x1f\x7f]|\xc2[\x80-\x9f]' "$file" |
    head -5 | od -An -c | tr -s ' ')
  if [[ -n $found ]]; then
    fail "$what: control bytes in $file (offset:bytes): $found"
  fi
}

# expect_plain_report WHAT FILE: the report's only control bytes are CR, LF
# and FF (Shift-JIS lead bytes cover 0x80 to 0x9F, so C1 is not looked for).
expect_plain_report() {
  local what=$1 file=$2 found
  found=$(LC_ALL=C grep -aobP '[\x00-\x09\x0b\x0e-\x1f\x7f]' "$file" | head -5 | od -An -c | tr -s ' ')
  if [[ -n $found ]]; then
    fail "$what: control bytes in $file (offset:bytes): $found"
  fi
}

# page OUT N: the Nth screen of the output (the text after the Nth form
# feed, up to the next one).
page() { awk -v n="$2" 'BEGIN { RS = "\f" } NR == n + 1 { printf "%s", $0 }' "$1"; }

# pages OUT: how many screens the output cleared.
pages() { LC_ALL=C tr -cd '\f' <"$1" | wc -c; }

# result_screen OUT: the last result screen of the output, rows 1 to 24 with
# a | after each row so that trailing blanks show.
result_screen() {
  local out=$1 n
  for ((n = $(pages "$out"); n > 0; n--)); do
    if page "$out" "$n" | sed -n 2p | grep -q '^工事名称　'; then
      page "$out" "$n" | head -24 | sed 's/$/|/'
      return
    fi
  done
}

# status_line OUT: the row below the last printing notice.
status_line() {
  awk -v notice="$NOTICE_ROW" '$0 == notice { getline; line = $0 } END { print line }' "$1"
}

# expect_printed WHAT OUT FILE N [DIR]: the status line below the last
# printing notice of OUT names FILE as the printer file, then either the
# PDF of its Nth report (which stands in DIR, default here) or why that
# PDF could not be made.
expect_printed() {
  local what=$1 out=$2 file=$3 n=$4 dir=${5:-.} line pdf
  line=$(status_line "$out")
  pdf=${file%.prn}-$n.pdf
  if [[ $line == "$(printed_line "$file" "$pdf")" ]]; then
    if [[ ! -f $dir/$pdf ]]; then fail "$what: the status line names $pdf, which is not there"; fi
  elif [[ $line != "$PRINTED_TO$file（$NO_PDF"*"）" ]]; then
    fail "$what: status line '$line', expected '$(printed_line "$file" "$pdf")' or '$(no_pdf_line "$file" ...)'"
  fi
}

# printed_file OUT: the report file that the status line below the last
# printing notice of OUT names.
printed_file() {
  local line
  line=$(status_line "$1")
  line=${line#"$PRINTED_TO"}
  line=${line%%、*}
  printf '%s\n' "${line%%（*}"
}

# prn_files [DIR]: the report files of the directory, oldest name first.
prn_files() { (cd "${1:-.}" && LC_ALL=C ls -1 -- keihi-*.prn 2>/dev/null); }

# report_text FILE: the report decoded from Shift-JIS, line ends dropped,
# the two rules shown as <major> and <minor>, the form feed as <FF>, and a |
# after each line so that trailing blanks show.
report_text() {
  LC_ALL=C sed -e 's/^\(\x86\xa3\)\{45\}\r$/<major>\r/' -e 's/^\(\x86\xa2\)\{45\}\r$/<minor>\r/' \
    -e 's/^\x0c\r$/<FF>\r/' "$1" | iconv -f CP932 -t UTF-8 | tr -d '\r' | sed 's/$/|/'
}

# max_rss_kb INPUT: runs the program on INPUT (output discarded) and
# prints its largest resident set in kilobytes, as time(1) measures it; RC
# as run_keihi.
max_rss_kb() {
  local input=$1
  timeout "$E2E_TIMEOUT" /usr/bin/time -f %M -o rss.txt "$KEIHI" <"$input" >/dev/null 2>&1
  RC=$?
  tail -n 1 rss.txt
}

# expect_refused WHAT FILE ECHO [MESSAGE...]: every line of FILE that is
# ECHO (a prompt and the echo of a typed line) is followed by an empty line,
# the MESSAGE lines (none by default) and the re-entry message; at least one
# such line stands in FILE.
expect_refused() {
  local what=$1 file=$2 echo=$3
  shift 3
  local expected="" message
  for message in "" "$@" "$REENTRY"; do expected+="$message"'\n'; done
  local found=0 after
  while IFS= read -r after; do
    found=$((found + 1))
    if [[ $after != "$expected" ]]; then
      fail "$what: after '$echo' came '$after', expected '$expected'"
    fi
  done < <(ECHO=$echo awk -v n=$(($# + 2)) '
    want > 0 { block = block $0 "\\n"; if (--want == 0) print block; next }
    $0 == ENVIRON["ECHO"] { want = n; block = "" }' "$file")
  if ((found == 0)); then fail "$what: no line '$echo' in $file"; fi
}

# A run fed through a FIFO, so that the test can act between answers:
# start_fed DIR OUT [COMMAND...] starts the program (or COMMAND: keihi with
# arguments, or under another user) in DIR with its output to OUT,
# feed ANSWER... sends answers, wait_asked QUESTION N waits until the
# output has shown QUESTION (a line's beginning) N times, and end_fed closes
# the input and leaves the exit status in RC.
start_fed() {
  local dir=$1
  E2E_FED_OUT=$2
  shift 2
  (($# > 0)) || set -- "$KEIHI"
  mkfifo answers.fifo
  # The output files are made here, before start_fed returns: the child
  # may not have run its own redirections yet when the first wait reads.
  : >"$E2E_FED_OUT"
  : >"$E2E_FED_OUT.err"
  (cd "$dir" && exec timeout "$E2E_TIMEOUT" "$@") >>"$E2E_FED_OUT" 2>>"$E2E_FED_OUT.err" <answers.fifo &
  E2E_FED_PID=$!
  on_exit "kill $E2E_FED_PID 2>/dev/null"
  # Should the program end early, feeding it fails instead of killing the
  # test, and the next wait reports what the output shows.
  trap '' PIPE
  exec 3>answers.fifo
}

feed() { answers "$@" >&3; }

asked() { Q=$1 awk 'index($0, ENVIRON["Q"]) == 1 { n++ } END { print n + 0 }' "$E2E_FED_OUT"; }

# Asked often enough, or the program has ended (the caller then reports).
asked_or_ended() {
  (($(asked "$1") >= $2)) || ! kill -0 "$E2E_FED_PID" 2>/dev/null
}

wait_asked() {
  local question=$1 times=$2
  if ! wait_until_within "'$question' asked $times time(s)" "$E2E_TIMEOUT" asked_or_ended "$question" "$times" ||
    (($(asked "$question") < times)); then
    fail "'$question' was not asked $times time(s); the output ends: $(tail -n 3 "$E2E_FED_OUT")"
    return 1
  fi
}

end_fed() {
  exec 3>&-
  wait "$E2E_FED_PID"
  RC=$?
}
