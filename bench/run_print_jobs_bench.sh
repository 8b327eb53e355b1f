#!/usr/bin/env bash
# keihi print --jobs N over a generated CSV (1,000 estimates by default),
# each report's .prn and PDF written to a tmpfs: --jobs 1 on one core
# beside --jobs N on N cores (taskset), with and without --combine, in the
# same run, two rounds; wall times, the ratios and the load average. The
# status lines of --jobs N are checked to be those of --jobs 1 (the times in
# the names aside). What --combine adds, on one core, is set beside what the
# reports' own PDFs cost: the combined PDF against the sum of its pages.
# Figures only; nothing fails on a time.
# Usage: bench/run_print_jobs_bench.sh [BUILD_DIR] [ROWS] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/built_lib.sh
source bench/built_lib.sh
# shellcheck source=bench/tmpfs_tmpdir.sh
source bench/tmpfs_tmpdir.sh
build=${1:-build}
rows=${2:-1000}
jobs=${3:-8}
keihi=$(realpath "$build/keihi")
require_built "$keihi"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
bench/generate_estimates.sh "$rows" >"$dir/estimates.csv"

declare -A wall_of
# run NAME CORES ARGS...: keihi print ARGS in a folder of its own on the
# cores given; its wall time. The status lines are kept in NAME.out.
run() {
  local name=$1 cores=$2
  shift 2
  local out="$dir/${name// /_}" start end
  rm -rf "$out" && mkdir "$out"
  start=$(date +%s.%N)
  (cd "$out" && taskset -c "$cores" "$keihi" print "$@" "$dir/estimates.csv" >"$out.out")
  end=$(date +%s.%N)
  wall_of[$name]=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
  printf '%-26s cores %-5s %7s s wall  %5d files\n' "$name" "$cores" "${wall_of[$name]}" \
    "$(find "$out" -type f | wc -l)"
  sed -E 's/[0-9]{8}-[0-9]{6}/STAMP/g' "$out.out" >"$out.stamped"
  rm -rf "$out"
}

last=$((jobs - 1))
echo "$rows estimates in $dir (TMPDIR ${TMPDIR:-unset}); load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
for round in 1 2; do
  run "jobs 1" 0 --jobs 1
  run "jobs $jobs" "0-$last" --jobs "$jobs"
  run "jobs 1 --combine" 0 --jobs 1 --combine
  run "jobs $jobs --combine" "0-$last" --jobs "$jobs" --combine
  for what in "" "_--combine"; do
    cmp -s "$dir/jobs_1$what.stamped" "$dir/jobs_$jobs$what.stamped" ||
      echo "the status lines of --jobs $jobs${what//_/ } differ from --jobs 1's!"
  done
  awk -v one="${wall_of[jobs 1]}" -v many="${wall_of[jobs $jobs]}" \
    -v onec="${wall_of[jobs 1 --combine]}" -v manyc="${wall_of[jobs $jobs --combine]}" \
    -v j="$jobs" -v rows="$rows" -v round="$round" 'BEGIN {
    printf "round %d: --jobs %d on %d cores %.2fx --jobs 1 on one (%.2f ms a report); with --combine %.2fx\n", round, j, j, one / many, 1000 * many / rows, onec / manyc
    printf "         what --combine adds: %.3f s on one core, %.2f of the reports'"'"' own PDFs there; %.3f s on %d cores\n", onec - one, (onec - one) / one, manyc - many, j }'
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
