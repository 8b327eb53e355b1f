#!/usr/bin/env bash
# The program as it is shipped (the Debian package, compiled from the
# training's profile and optimised at link time) writes byte for byte what
# the test build's program writes (no optimisation, the sanitizers): the
# records, refusals and exit status of calc over generated estimates, code
# page 932 and Excel's exports in every output form and with several jobs,
# a workbook, the reports as text with their cover sheets, and a comparison.
# An optimisation that changed a figure, a rounding or a byte fails here.
# Usage: tests/package/optimised_program_test.sh PACKAGE_FOLDER REFERENCE_KEIHI
set -uo pipefail
folder=${1:?usage: $0 PACKAGE_FOLDER REFERENCE_KEIHI}
reference=$(realpath "${2:?usage: $0 PACKAGE_FOLDER REFERENCE_KEIHI}")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
debs=("$folder"/keihi_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: no one keihi_*.deb in $folder"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg -x "${debs[0]}" "$work/root" || { echo "FAIL: dpkg -x ${debs[0]}"; exit 1; }
shipped=$work/root/usr/bin/keihi

mkdir "$work/in"
cd "$work/in" || exit 1
"$source_dir/bench/generate_estimates.sh" 3000 >generated.csv
"$source_dir/bench/generate_estimates.sh" 600 ja >headings-ja.csv
iconv -f UTF-8 -t CP932 headings-ja.csv >headings-cp932.csv
cp "$source_dir/examples/estimates.csv" "$source_dir/examples/open-cut.toml" \
  "$source_dir/fuzz/corpus/estimate_file/excel_utf8.csv" \
  "$source_dir/fuzz/corpus/estimate_file/excel_cp932.csv" .
# The cover sheet's date is the file's, not the day of the run.
{ sed 's/^directCost = .*/directCost = 987654321/' open-cut.toml; echo 'preparedOn = 2026-04-01'; } >changed.toml
head -n 40 generated.csv >few.csv

# Each case: the arguments of one run, the same for both programs. A
# workbook is written to out.xlsx, which is compared too.
cases=(
  "calc --jobs 1 generated.csv headings-ja.csv headings-cp932.csv"
  "calc --jobs 4 generated.csv headings-ja.csv headings-cp932.csv"
  "calc --jobs 1 --format json generated.csv open-cut.toml"
  "calc --jobs 4 --format json generated.csv headings-cp932.csv"
  "calc --jobs 4 --encoding cp932 generated.csv excel_cp932.csv"
  "calc --jobs 1 --encoding cp932 --header ja headings-cp932.csv excel_cp932.csv"
  "calc --jobs 1 --encoding utf-8-bom excel_utf8.csv estimates.csv"
  "calc open-cut.toml changed.toml estimates.csv"
  "calc --jobs 1 --format xlsx -o out.xlsx headings-ja.csv"
  "print --text few.csv open-cut.toml"
  "print --text --cover --paper A4 changed.toml"
  "compare open-cut.toml changed.toml"
)
failures=0
for case in "${cases[@]}"; do
  read -ra arguments <<<"$case"
  for side in shipped reference; do
    program=$shipped
    [[ $side == reference ]] && program=$reference
    rm -f out.xlsx
    LC_ALL=C.UTF-8 "$program" "${arguments[@]}" >"$work/$side.out" 2>"$work/$side.err" </dev/null
    echo "exit $?" >>"$work/$side.err"
    [[ -f out.xlsx ]] && mv out.xlsx "$work/$side.xlsx"
  done
  same=1
  [[ -s $work/reference.out || -s $work/reference.xlsx ]] || same=0
  for part in out err xlsx; do
    [[ -e $work/shipped.$part || -e $work/reference.$part ]] || continue
    cmp -s "$work/shipped.$part" "$work/reference.$part" || same=0
  done
  if ((same)); then
    echo "ok: keihi $case"
  else
    echo "FAIL: keihi $case: the shipped program differs from $reference (or neither wrote anything)" >&2
    diff <(head -c 2000 "$work/reference.err") <(head -c 2000 "$work/shipped.err") >&2
    failures=$((failures + 1))
  fi
  rm -f "$work"/shipped.* "$work"/reference.*
done
((failures == 0))
