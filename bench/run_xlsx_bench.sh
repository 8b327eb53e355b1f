#!/usr/bin/env bash
# keihi calc --format xlsx over a generated CSV of estimates (1,000,000 by
# default) beside the CSV records of the same estimates, each written to a
# file (-o) in a private temporary directory (in /dev/shm when that is a
# tmpfs), on the same cores: one core against one core, and CORES (8 by
# default) against CORES, both formats with their default --jobs (the CPUs
# they may use). ROUNDS rounds, each running the four in turn, so that
# each ratio is of two runs a moment apart on this shared machine: wall
# and user time, peak resident memory and the output's size of each run,
# the ratios of each round, the best of each, with the load average before
# and after; the workbooks of one core and of CORES are checked to be the
# same bytes. Then the peak memory for a hundredth and a tenth of the rows,
# and the same CSV with Japanese headings beside keys, read into CSV
# records. The directory is removed afterwards. Figures only. The cores
# are FIRST (0 by default) and those after it.
# Usage: bench/run_xlsx_bench.sh [BUILD_DIR] [ROWS] [CORES] [ROUNDS] [FIRST]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/built_lib.sh
source bench/built_lib.sh
# shellcheck source=bench/tmpfs_tmpdir.sh
source bench/tmpfs_tmpdir.sh
build=${1:-build}
rows=${2:-1000000}
cores=${3:-$(($(nproc) < 8 ? $(nproc) : 8))}
rounds=${4:-3}
first=${5:-0}
keihi=$build/keihi
require_built "$keihi"
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
bench/generate_estimates.sh "$rows" >"$dir/keys.csv"
bench/generate_estimates.sh "$rows" ja >"$dir/labels.csv"

declare -A wall_of best_of
# run NAME CPUS OUTPUT COMMAND...: wall time, user time, peak memory and
# the output's size, pinned to the CPUs (a taskset list); the output is
# kept as NAME.out for a comparison, then removed by the next run of NAME.
run() {
  local name=$1 cpus=$2 output=$3
  shift 3
  local start end
  start=$(date +%s.%N)
  taskset -c "$cpus" /usr/bin/time -f '%U %M' -o "$dir/time" "$@" >/dev/null 2>"$dir/errors"
  end=$(date +%s.%N)
  read -r user kb <"$dir/time"
  wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
  printf '  %-34s %7s s wall %7s s user %8.1f MB peak %8.1f MB out\n' "$name" "$wall" "$user" \
    "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
    "$(awk -v b="$(stat -c %s "$output")" 'BEGIN { print b / 1048576 }')"
  wall_of[$name]=$wall
  if [[ -z ${best_of[$name]:-} ]] || awk -v a="$wall" -v b="${best_of[$name]}" 'BEGIN { exit !(a < b) }'; then
    best_of[$name]=$wall
  fi
  mv "$output" "$dir/$name.out"
}

ratio() { awk -v x="$1" -v c="$2" 'BEGIN { printf "%.2f", x / c }'; }

one=$first
many="$first-$((first + cores - 1))"
echo "$rows estimates ($(nproc) CPUs), output in $(df --output=fstype "$dir" | tail -n 1); load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; round++)); do
  echo "round $round (load average $(cut -d' ' -f1 /proc/loadavg)):"
  run "CSV, one core" "$one" "$dir/out.csv" "$keihi" calc -o "$dir/out.csv" "$dir/keys.csv"
  run "xlsx, one core" "$one" "$dir/out.xlsx" "$keihi" calc --format xlsx -o "$dir/out.xlsx" "$dir/keys.csv"
  run "CSV, $cores cores" "$many" "$dir/out.csv" "$keihi" calc -o "$dir/out.csv" "$dir/keys.csv"
  run "xlsx, $cores cores" "$many" "$dir/out.xlsx" "$keihi" calc --format xlsx -o "$dir/out.xlsx" "$dir/keys.csv"
  cmp -s "$dir/xlsx, one core.out" "$dir/xlsx, $cores cores.out" ||
    echo "  the workbook on $cores cores differs from the one of one core!"
  echo "  xlsx / CSV wall time: one core $(ratio "${wall_of[xlsx, one core]}" "${wall_of[CSV, one core]}"), $cores cores $(ratio "${wall_of[xlsx, $cores cores]}" "${wall_of[CSV, $cores cores]}")"
done
echo "best of $rounds rounds: one core xlsx ${best_of[xlsx, one core]} s / CSV ${best_of[CSV, one core]} s = $(ratio "${best_of[xlsx, one core]}" "${best_of[CSV, one core]}"); $cores cores xlsx ${best_of[xlsx, $cores cores]} s / CSV ${best_of[CSV, $cores cores]} s = $(ratio "${best_of[xlsx, $cores cores]}" "${best_of[CSV, $cores cores]}")"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# Memory stays flat: the same workbook of a tenth and a hundredth of the rows.
for part in 10 100; do
  head -n $((rows / part + 1)) "$dir/keys.csv" >"$dir/part.csv"
  echo "$((rows / part)) estimates:"
  run "xlsx, one core, a ${part}th" "$one" "$dir/out.xlsx" "$keihi" calc --format xlsx -o "$dir/out.xlsx" "$dir/part.csv"
  run "xlsx, $cores cores, a ${part}th" "$many" "$dir/out.xlsx" "$keihi" calc --format xlsx -o "$dir/out.xlsx" "$dir/part.csv"
  run "CSV, $cores cores, a ${part}th" "$many" "$dir/out.csv" "$keihi" calc -o "$dir/out.csv" "$dir/part.csv"
done

echo "Japanese headings beside keys, one core:"
run "CSV in with keys" "$one" "$dir/out.csv" "$keihi" calc -o "$dir/out.csv" "$dir/keys.csv"
run "CSV in with Japanese headings" "$one" "$dir/out.csv" "$keihi" calc -o "$dir/out.csv" "$dir/labels.csv"
echo "Japanese headings / keys wall time: $(ratio "${wall_of[CSV in with Japanese headings]}" "${wall_of[CSV in with keys]}")"
