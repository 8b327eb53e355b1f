#!/usr/bin/env bash
# keihi calc --jobs N cuts CSV input into pieces that threads read and
# compute: whatever N, the records, the refusals on standard error (with
# their FILE:LINE) and the exit status must be those of --jobs 1, byte for
# byte. The inputs hold what a cut between rows could get wrong: quoted
# fields with line breaks (LF, CR LF, CR) and doubled quotes, CR LF and
# bare CR line ends, blank lines (one of blanks after a bare CR), refused rows, an input whose first bytes
# beyond ASCII come several pieces in (its encoding decided late), the same in
# Shift-JIS, the same with a byte-order mark and with every row ended by a
# CR alone (cut there too), the same after more empty lines than a piece
# holds, the example file, standard input, and quoting broken far into the
# input.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
e2e_begin

# rows ROWS SEED: a generated CSV with every kind of row above.
rows() {
  awk -v rows="$1" -v seed="$2" 'BEGIN {
    srand(seed)
    print "projectName,directCost,baseCategory,transportCategory,safetyCategory,environmentCategory,secondaryProductsCost,builtUpTransport,temporaryWorksCost,servicesCost,builtUpSafety"
    for (i = 1; i <= rows; i++) {
      direct = int(1000 * 10 ^ (rand() * 6.5))
      if (i % 997 == 0) direct = 5                       # refused: below 1,000
      name = (i % 3 == 0) ? "\"工区 " i ", 推進\"" : "工事" i
      if (i < rows / 2) name = "koji" i                  # ASCII only for the first half
      if (i % 1013 == 0) name = "\"two\r\nlines\""      # refused: a line break in a name
      if (i % 1019 == 0) name = "\"quote \"\"q\"\" end\""
      if (i % 1021 == 0) name = "\"cr\ronly\""
      eol = (i % 5 == 0) ? "\r\n" : ((i % 7 == 0) ? "\r" : "\n")
      if (i % 2003 == 0) printf "\n"
      if (i % 3001 == 0) printf ",,,\n"
      printf "%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d%s", name, direct, 1 + i % 3, 1 + int(i / 3) % 3, \
        1 + i % 2, 1 + int(i / 7) % 3, int(direct * rand() / 2), int(rand() * 100000), \
        int(direct * rand() / 10), int(rand() * 50000), (i % 1999 == 0) ? 9 : int(rand() * 200000), eol
      if (i % 77 == 0) printf " \t\n"                    # blanks between a bare CR and LF: two lines
    }
  }'
}

rows 12000 15 >generated.csv
iconv -f UTF-8 -t CP932 generated.csv >generated-sjis.csv
{ printf '\357\273\277'; cat generated.csv; } >generated-bom.csv
tr '\n' '\r' <generated.csv >generated-cr.csv
{ yes '' | head -n 200000; cat generated.csv; } >late-header.csv
{ rows 8000 16; printf '"broken "quote,1000000\n'; rows 1500 17 | tail -n +2; } >broken.csv
cp "$examples/estimates.csv" example.csv

# same_as_one_job WHAT ARGS...: each of --jobs 2, 3 and 8 against --jobs 1.
same_as_one_job() {
  local what=$1 jobs
  shift
  timeout "$E2E_TIMEOUT" "$KEIHI" calc --jobs 1 "$@" >one.out 2>one.err
  local one=$?
  for jobs in 2 3 8; do
    timeout "$E2E_TIMEOUT" "$KEIHI" calc --jobs "$jobs" "$@" >many.out 2>many.err
    RC=$?
    ((RC == one)) || fail "$what, --jobs $jobs: exit status $RC, --jobs 1 gave $one"
    cmp -s one.out many.out || fail "$what, --jobs $jobs: the records differ ($(cmp one.out many.out 2>&1))"
    cmp -s one.err many.err || fail "$what, --jobs $jobs: the refusals differ ($(cmp one.err many.err 2>&1))"
  done
  [[ -s one.out ]] || fail "$what: no records at all"
}

same_as_one_job "generated UTF-8" generated.csv
same_as_one_job "generated UTF-8 as JSON" --format json generated.csv
same_as_one_job "generated Shift-JIS" generated-sjis.csv
same_as_one_job "generated, written in cp932" --encoding cp932 generated-sjis.csv
same_as_one_job "generated with a byte-order mark" generated-bom.csv
same_as_one_job "generated, rows ended by CR" generated-cr.csv
same_as_one_job "the header after 200,000 empty lines" late-header.csv
same_as_one_job "broken quoting far in" broken.csv
same_as_one_job "the example, a file twice and an estimate-less CSV" example.csv generated.csv example.csv
timeout "$E2E_TIMEOUT" "$KEIHI" calc --jobs 8 broken.csv >/dev/null 2>many.err
grep -q '^keihi: broken.csv:[0-9]*: CSV の引用符' many.err || fail "broken quoting: not refused"

# Standard input, read through a pipe in blocks of whatever size.
timeout "$E2E_TIMEOUT" "$KEIHI" calc --jobs 1 <generated.csv >one.out 2>one.err
# shellcheck disable=SC2002  # a pipe on purpose: reads of whatever size
cat generated.csv | timeout "$E2E_TIMEOUT" "$KEIHI" calc --jobs 4 >many.out 2>many.err
cmp -s one.out many.out || fail "standard input: the records differ"
cmp -s one.err many.err || fail "standard input: the refusals differ"
grep -q '^keihi: stdin:' many.err || fail "standard input: refusals not named stdin:LINE"

# A usage error for a count that is no count.
for bad in 0 -1 x 257 ''; do
  timeout "$E2E_TIMEOUT" "$KEIHI" calc --jobs "$bad" generated.csv >/dev/null 2>bad.err
  RC=$?
  expect_status "--jobs '$bad'" 2
  grep -q -- '--jobs' bad.err || fail "--jobs '$bad': the usage error does not name --jobs"
done
e2e_end
