#!/usr/bin/env bash
# The training run of the release build's profile feedback: an instrumented
# keihi (built with -fprofile-generate=PROFILE_DIR) does what estimators run
# in bulk, and its counters land in PROFILE_DIR as .gcda files, from which
# the release build then compiles the program again. The same commands over
# the same input for the same sources: the old counters are removed first,
# the input is generated (bench/generate_estimates.sh), nothing is read from
# a terminal or standard input. (The counts of the threads' hand-overs, of
# pointer values and of the reports' clock-named files vary a little from
# run to run: that moves code, never what the program writes.) Takes a few
# seconds; the CMake build runs it (cmake/keihi_optimisation.cmake).
# Usage: scripts/profile-training.sh INSTRUMENTED_BUILD_DIR PROFILE_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
keihi=$build/keihi
[[ -x $keihi ]] || { echo "profile-training: no $keihi" >&2; exit 1; }
mkdir -p "$2"
profile=$(cd "$2" && pwd)
find "$profile" -name '*.gcda' -delete
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# run COMMAND...: the training fails only on what is not an estimate's own
# refusal: a usage error (2) or a crash means the commands below no longer
# fit the program.
run() {
  local status=0
  "$@" >/dev/null 2>"$work/stderr" </dev/null || status=$?
  if ((status > 1)); then
    echo "profile-training: '$*' ended with status $status:" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
}

"$source_dir/bench/generate_estimates.sh" 100000 >many.csv
"$source_dir/bench/generate_estimates.sh" 5000 ja >ja.csv
iconv -f UTF-8 -t CP932 ja.csv >cp932.csv
head -n 21 many.csv >few.csv
cp "$source_dir/examples/open-cut.toml" "$source_dir/examples/estimates.csv" .
sed 's/^directCost = .*/directCost = 480000000/' open-cut.toml >changed.toml

export LC_ALL=C.UTF-8
# The bulk path: CSV in, one record a row, in every output form.
run "$keihi" calc --jobs 1 many.csv
run "$keihi" calc --jobs 1 --format json many.csv
run "$keihi" calc --jobs 1 --header ja --encoding cp932 many.csv
run "$keihi" calc --jobs 1 --encoding utf-8-bom ja.csv
run "$keihi" calc --jobs 1 cp932.csv
run "$keihi" calc --jobs 1 --format xlsx -o many.xlsx ja.csv
run "$keihi" calc --jobs 4 many.csv
# Into a regular file, where the workers place the records themselves.
run "$keihi" calc --jobs 4 -o placed.csv many.csv
run "$keihi" calc --jobs 1 -o one.csv many.csv
# Estimate files and the small CSV that comes with the program.
run "$keihi" calc open-cut.toml changed.toml estimates.csv
run "$keihi" calc --format json open-cut.toml estimates.csv
run "$keihi" compare open-cut.toml changed.toml
# A few reports: the printer files, their PDFs through the PDF module, the
# text form.
run "$keihi" print --jobs 1 few.csv open-cut.toml
run "$keihi" print --jobs 1 --paper A4 --cover changed.toml
run "$keihi" print --text few.csv

n=$(find "$profile" -name '*.gcda' | wc -l)
((n > 0)) || { echo "profile-training: no counters written to $profile" >&2; exit 1; }
echo "profile-training: $n profiles in $profile"
