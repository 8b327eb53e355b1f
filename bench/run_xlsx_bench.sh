#!/usr/bin/env bash
# keihi calc --format xlsx over a generated CSV of estimates (1,000,000 by
# default) beside the CSV records of the same estimates, each written to a
# file (-o) in a private temporary directory on one core: wall and user
# time, peak resident memory and the output's size, with the ratio of the
# two times; then the same CSV with Japanese headings beside keys, read
# into CSV records. The directory is removed afterwards. Figures only.
# Usage: bench/run_xlsx_bench.sh [BUILD_DIR] [ROWS]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/built_lib.sh
source bench/built_lib.sh
build=${1:-build}
rows=${2:-1000000}
keihi=$build/keihi
require_built "$keihi"
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
bench/generate_estimates.sh "$rows" >"$dir/keys.csv"
bench/generate_estimates.sh "$rows" ja >"$dir/labels.csv"

declare -A wall_of
# run NAME OUTPUT COMMAND...: wall time, user time, peak memory and the
# output's size, pinned to one core.
run() {
  local name=$1 output=$2
  shift 2
  local start end
  start=$(date +%s.%N)
  taskset -c 0 /usr/bin/time -f '%U %M' -o "$dir/time" "$@" >/dev/null 2>"$dir/errors"
  end=$(date +%s.%N)
  read -r user kb <"$dir/time"
  wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
  printf '%-34s %8s s wall %8s s user %8.1f MB peak %10.1f MB out\n' "$name" "$wall" "$user" \
    "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
    "$(awk -v b="$(stat -c %s "$output")" 'BEGIN { print b / 1048576 }')"
  wall_of[$name]=$wall
  rm -f "$output"
}

echo "$rows estimates, one core ($(nproc) CPUs), output in $(df --output=fstype "$dir" | tail -n 1)"
run "CSV records (-o)" "$dir/out.csv" "$keihi" calc -o "$dir/out.csv" "$dir/keys.csv"
run "xlsx workbook (-o)" "$dir/out.xlsx" "$keihi" calc --format xlsx -o "$dir/out.xlsx" "$dir/keys.csv"
awk -v x="${wall_of[xlsx workbook (-o)]}" -v c="${wall_of[CSV records (-o)]}" \
  'BEGIN { printf "xlsx / CSV wall time: %.2f\n", x / c }'
run "CSV in with Japanese headings" "$dir/out.csv" "$keihi" calc -o "$dir/out.csv" "$dir/labels.csv"
awk -v j="${wall_of[CSV in with Japanese headings]}" -v c="${wall_of[CSV records (-o)]}" \
  'BEGIN { printf "Japanese headings / keys wall time: %.2f\n", j / c }'
# Memory stays flat: the same workbook of a hundredth of the rows.
head -n $((rows / 100 + 1)) "$dir/keys.csv" >"$dir/small.csv"
run "xlsx workbook, 1/100 of the rows" "$dir/out.xlsx" "$keihi" calc --format xlsx -o "$dir/out.xlsx" "$dir/small.csv"
