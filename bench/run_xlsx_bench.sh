#!/usr/bin/env bash
# keihi calc --format xlsx over a generated CSV of estimates (1,000,000 by
# default) beside the CSV records of the same estimates, each written to a
# file (-o) in a private temporary directory, side by side in one run: the
# CSV on one core, the workbook on one core and on CORES (the workbook
# compresses on the CPUs it may use; 8 by default, its most): wall and user
# time, peak resident memory and the output's size, with the ratios of the
# times; then the same CSV with Japanese headings beside keys, read into
# CSV records. The directory is removed afterwards. Figures only.
# Usage: bench/run_xlsx_bench.sh [BUILD_DIR] [ROWS] [CORES]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/built_lib.sh
source bench/built_lib.sh
build=${1:-build}
rows=${2:-1000000}
cores=${3:-$(($(nproc) < 8 ? $(nproc) : 8))}
keihi=$build/keihi
require_built "$keihi"
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
bench/generate_estimates.sh "$rows" >"$dir/keys.csv"
bench/generate_estimates.sh "$rows" ja >"$dir/labels.csv"

declare -A wall_of
# run NAME CPUS OUTPUT COMMAND...: wall time, user time, peak memory and
# the output's size, pinned to the CPUs (a taskset list).
run() {
  local name=$1 cpus=$2 output=$3
  shift 3
  local start end
  start=$(date +%s.%N)
  taskset -c "$cpus" /usr/bin/time -f '%U %M' -o "$dir/time" "$@" >/dev/null 2>"$dir/errors"
  end=$(date +%s.%N)
  read -r user kb <"$dir/time"
  wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
  printf '%-34s %8s s wall %8s s user %8.1f MB peak %10.1f MB out\n' "$name" "$wall" "$user" \
    "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
    "$(awk -v b="$(stat -c %s "$output")" 'BEGIN { print b / 1048576 }')"
  wall_of[$name]=$wall
  rm -f "$output"
}

many="0-$((cores - 1))"
echo "$rows estimates ($(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)), output in $(df --output=fstype "$dir" | tail -n 1)"
run "CSV records (-o), one core" 0 "$dir/out.csv" "$keihi" calc -o "$dir/out.csv" "$dir/keys.csv"
run "xlsx workbook (-o), $cores cores" "$many" "$dir/out.xlsx" "$keihi" calc --format xlsx -o "$dir/out.xlsx" "$dir/keys.csv"
run "xlsx workbook (-o), one core" 0 "$dir/out.xlsx" "$keihi" calc --format xlsx -o "$dir/out.xlsx" "$dir/keys.csv"
for n in "$cores cores" "one core"; do
  awk -v x="${wall_of[xlsx workbook (-o), $n]}" -v c="${wall_of[CSV records (-o), one core]}" -v n="$n" \
    'BEGIN { printf "xlsx on %s / CSV on one core, wall time: %.2f\n", n, x / c }'
done
run "CSV in with Japanese headings" 0 "$dir/out.csv" "$keihi" calc -o "$dir/out.csv" "$dir/labels.csv"
awk -v j="${wall_of[CSV in with Japanese headings]}" -v c="${wall_of[CSV records (-o), one core]}" \
  'BEGIN { printf "Japanese headings / keys wall time: %.2f\n", j / c }'
# Memory stays flat: the same workbook of a hundredth of the rows.
head -n $((rows / 100 + 1)) "$dir/keys.csv" >"$dir/small.csv"
run "xlsx workbook, 1/100 of the rows" "$many" "$dir/out.xlsx" "$keihi" calc --format xlsx -o "$dir/out.xlsx" "$dir/small.csv"
