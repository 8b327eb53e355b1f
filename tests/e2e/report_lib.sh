# shellcheck shell=bash
# The printed report's facts and the one check of report files, for every
# end-to-end test: a printer file of N whole reports, a complete PDF, a run
# directory that holds a report and its PDF and nothing else. Sourced by
# lib.sh and keihi_tmux_lib.sh; the checks report through their fail.

[[ -n ${E2E_REPORT_LIB:-} ]] && return 0
readonly E2E_REPORT_LIB=1

# The lines of one report on each paper, without the top margin's empty
# lines and the form feed line: B4 portrait prints every row of the
# report, A4 landscape the rows both papers have.
readonly B4_REPORT_LINES=70
readonly A4_REPORT_LINES=42

# report_lines PAPER [MARGIN]: the lines of a report on PAPER (B4 or A4)
# with the top margin answered MARGIN (1 to 5, default 1): each step above
# 1 is one empty line before the report.
report_lines() {
  local margin=${2:-1}
  case $1 in
    B4) echo $((B4_REPORT_LINES + margin - 1)) ;;
    A4) echo $((A4_REPORT_LINES + margin - 1)) ;;
    *) fail "report_lines: no paper '$1'" ;;
  esac
}

# expect_reports WHAT FILE N LINES [REFERENCE]: FILE holds N whole reports
# of LINES lines each (their form feed lines not counted; LINES+ for at
# least that many, where long lines may be broken): every line ends in CR
# LF, the file ends in FF CR LF, and there are exactly N form feeds. With
# REFERENCE, a report file of one report, FILE is that report's bytes N
# times over.
expect_reports() {
  local what=$1 file=$2 reports=$3 lines=${4%+} reference=${5:-} size crlf lf ff tail_bytes
  if [[ ! -f $file ]]; then
    fail "$what: no report file $file"
    return
  fi
  size=$(stat -c %s "$file")
  lf=$(LC_ALL=C tr -cd '\n' <"$file" | wc -c)
  crlf=$(LC_ALL=C grep -ac $'\r$' "$file")
  ff=$(LC_ALL=C tr -cd '\f' <"$file" | wc -c)
  tail_bytes=$(tail -c 3 "$file" | od -An -tx1 | tr -d ' \n')
  if [[ $4 == *+ ]]; then
    if ((lf < reports * (lines + 1))); then
      fail "$what: $file has $lf lines, expected at least $((reports * (lines + 1))) ($reports report(s) of $lines lines or more and a form feed line)"
    fi
  elif ((lf != reports * (lines + 1))); then
    fail "$what: $file has $lf lines, expected $((reports * (lines + 1))) ($reports report(s) of $lines lines and a form feed line)"
  fi
  if ((crlf != lf)); then fail "$what: $file has $((lf - crlf)) line(s) not ended by CR LF"; fi
  if ((ff != reports)); then fail "$what: $file has $ff form feeds, expected $reports"; fi
  if [[ $tail_bytes != 0c0d0a ]]; then
    fail "$what: $file ($size bytes) ends in $tail_bytes, expected 0c0d0a (FF CR LF)"
  fi
  if [[ -n $reference ]] &&
    ! cmp -s <(for ((i = 0; i < reports; i++)); do cat "$reference"; done) "$file"; then
    fail "$what: $file ($size bytes) is not exactly $reports time(s) the report of $reference ($(stat -c %s "$reference") bytes)"
  fi
}

# expect_pdf WHAT FILE [ORIENTATION [TEXT...]]: FILE is a complete PDF: it
# begins with %PDF- and ends with %%EOF. Where poppler's tools are
# installed, it is also one page, of ORIENTATION (portrait or landscape)
# when given, whose text holds each TEXT (blanks, full-width ones too, left
# out on both sides, as the PDF's text comes out with runs of spaces).
expect_pdf() {
  local what=$1 file=$2 orientation=${3:-}
  shift $(($# < 3 ? $# : 3))
  if [[ ! -f $file ]]; then
    fail "$what: no PDF $file"
    return
  fi
  [[ $(head -c 5 "$file") == %PDF- ]] || fail "$what: $file is not a PDF"
  [[ $(tail -c 7 "$file" | tr -d '\r\n') == *%%EOF ]] || fail "$what: $file is not complete"
  command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null || return 0
  local info width height
  info=$(pdfinfo "$file" 2>&1)
  grep -qE '^Pages: +1$' <<<"$info" || fail "$what: $file is not one page: $info"
  read -r width height < <(sed -nE 's/^Page size: +([0-9.]+) x ([0-9.]+) pts.*/\1 \2/p' <<<"$info")
  case $orientation in
    portrait) awk -v w="$width" -v h="$height" 'BEGIN { exit !(w < h) }' ;;
    landscape) awk -v w="$width" -v h="$height" 'BEGIN { exit !(w > h) }' ;;
  esac || fail "$what: $file: a page of $width x $height pts is not $orientation"
  # Each blank as a whole sequence, so that no locale splits the full-width one.
  local text wanted
  text=$(pdftotext -layout "$file" - | sed -E 's/( |　)//g')
  for wanted; do
    wanted=${wanted// /}
    grep -qF -- "${wanted//　/}" <<<"$text" ||
      fail "$what: $file does not show '$wanted': $(head -5 <<<"$text" | tr '\n' '|')"
  done
}

# expect_report_and_pdf WHAT DIR: DIR holds one report file
# (keihi-YYYYMMDD-HHMMSS.prn) and the PDF of its first report, nothing
# else. The report file's name is left in PRN ("" when there is none).
expect_report_and_pdf() {
  local what=$1 dir=$2 names
  names=$(cd "$dir" && LC_ALL=C ls -1A)
  PRN=$(grep -xE 'keihi-[0-9]{8}-[0-9]{6}\.prn' <<<"$names") || {
    PRN=
    fail "$what: no report file in $dir: $(tr '\n' ' ' <<<"$names")"
    return
  }
  if [[ $names != "$(printf '%s\n' "$PRN" "${PRN%.prn}-1.pdf" | LC_ALL=C sort)" ]]; then
    fail "$what: other files than $PRN and its PDF in $dir: $(tr '\n' ' ' <<<"$names")"
  fi
}
