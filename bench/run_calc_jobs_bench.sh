#!/usr/bin/env bash
# keihi calc --jobs N over a generated CSV (2,000,000 estimates by default),
# CSV in and out, on N cores (taskset), beside --jobs 1 on one core and mawk
# printing one product per row on one core, in turn in each round: wall
# times, peak memory, the load average and the ratios, then the ratios of
# the best times of all rounds (the machine is shared: a round that another
# program slowed says little). The output goes to tmpfs (/dev/shm) where
# there is one, so that the figure is the program's and not the disk's (a
# few gigabytes written in seconds wait for the disk once the kernel's dirty
# pages are full), and is removed after each run; its SHA-256 is checked to
# be that of --jobs 1's. Beside them in each round, the ceiling the machine
# gives: N runs of --jobs 1 at once, one on each core, each over an Nth of
# the rows (its own input and output file, so nothing is shared but the
# machine); and once, before the rounds, what copying the input and the
# records costs on one thread and on N (build/bench/keihi_file_copy_ceilings).
# Figures only; nothing fails on a time.
# Usage: bench/run_calc_jobs_bench.sh [BUILD_DIR] [ROWS] [JOBS] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/built_lib.sh
source bench/built_lib.sh
build=${1:-build}
rows=${2:-2000000}
jobs=${3:-8}
rounds=${4:-2}
keihi=$build/keihi
require_built "$keihi"
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
# shellcheck source=bench/tmpfs_tmpdir.sh
source bench/tmpfs_tmpdir.sh
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

awk -v rows="$rows" 'BEGIN {
  srand(15)
  print "projectName,directCost,baseCategory,transportCategory,safetyCategory,environmentCategory,secondaryProductsCost,builtUpTransport,temporaryWorksCost,servicesCost,builtUpSafety"
  for (i = 1; i <= rows; i++) {
    direct = int(1000 * 10 ^ (rand() * 6.5))
    name = (i % 3 == 0) ? "\"工区 " i ", 推進\"" : "工事" i
    printf "%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", name, direct, 1 + i % 3, 1 + int(i / 3) % 3, \
      1 + i % 2, 1 + int(i / 7) % 3, int(direct * rand() / 2), int(rand() * 100000), \
      int(direct * rand() / 10), int(rand() * 50000), int(rand() * 200000)
  }
}' >"$dir/estimates.csv"

# The Nth parts, each with the header.
tail -n +2 "$dir/estimates.csv" >"$dir/rows"
split -n "l/$jobs" -d -a 3 "$dir/rows" "$dir/part."
rm "$dir/rows"
for part in "$dir"/part.*; do
  { head -n 1 "$dir/estimates.csv"; cat "$part"; } >"$part.csv"
  rm "$part"
done

declare -A wall_of cpu_of best_of sum_of
# run NAME CORES COMMAND...: wall time, CPU time (user and system, which a
# busy machine changes less) and peak memory on the given cores.
run() {
  local name=$1 cores=$2
  shift 2
  local start end
  start=$(date +%s.%N)
  taskset -c "$cores" /usr/bin/time -f '%M %U %S' -o "$dir/$name.time" "$@" >"$dir/$name.out"
  end=$(date +%s.%N)
  wall_of[$name]=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
  best_of[$name]=$(awk -v b="${best_of[$name]:-}" -v w="${wall_of[$name]}" 'BEGIN { print (b == "" || w < b) ? w : b }')
  sum_of[$name]=$(sha256sum <"$dir/$name.out" | cut -d' ' -f1)
  rm -f "$dir/$name.out"
  local peak user system
  read -r peak user system <"$dir/$name.time"
  cpu_of[$name]=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
  printf '%-16s cores %-5s %8s s wall %7.2f s CPU %8.1f MB peak\n' "$name" "$cores" \
    "${wall_of[$name]}" "${cpu_of[$name]}" \
    "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
}

# parts: the N runs over the parts at once, each on its own core.
parts() {
  local start end i=0 part
  local -a pids=()
  start=$(date +%s.%N)
  for part in "$dir"/part.*.csv; do
    taskset -c "$i" "$keihi" calc --jobs 1 "$part" >"$part.out" 2>/dev/null &
    pids+=($!)
    i=$((i + 1))
  done
  wait "${pids[@]}" || true
  end=$(date +%s.%N)
  rm -f "$dir"/part.*.out
  wall_of[parts]=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
  best_of[parts]=$(awk -v b="${best_of[parts]:-}" -v w="${wall_of[parts]}" 'BEGIN { print (b == "" || w < b) ? w : b }')
  printf '%-16s cores %-5s %8s s wall\n' "$jobs parts at once" "0-$((jobs - 1))" "${wall_of[parts]}"
}

last=$((jobs - 1))
if [[ -x $build/bench/keihi_file_copy_ceilings ]]; then
  records_mb=$(($(stat -c %s "$dir/estimates.csv") * 4 / 1048576))
  taskset -c "0-$last" "$build/bench/keihi_file_copy_ceilings" "$dir/estimates.csv" "$dir" "$records_mb" "$jobs" 3
  taskset -c 0 "$build/bench/keihi_file_copy_ceilings" "$dir/estimates.csv" "$dir" "$records_mb" 1 2
fi
echo "$rows estimates, $(stat -c %s "$dir/estimates.csv") bytes in $dir; load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
for ((round = 1; round <= rounds; round++)); do
  echo "round $round: load average $(cut -d' ' -f1-3 /proc/loadavg)"
  run mawk 0 mawk -F, '{print $0 "," $2 * 1.1}' "$dir/estimates.csv"
  run "jobs 1" 0 "$keihi" calc --jobs 1 "$dir/estimates.csv"
  run "jobs $jobs" "0-$last" "$keihi" calc --jobs "$jobs" "$dir/estimates.csv"
  parts
  [[ ${sum_of[jobs 1]} == "${sum_of[jobs $jobs]}" ]] || echo "the output of --jobs $jobs differs from --jobs 1's!"
  # The CPU time against --jobs 1's is the cost of the threads; CPU time over
  # wall time, how many of the cores the machine gave the run.
  awk -v one="${wall_of[jobs 1]}" -v many="${wall_of[jobs $jobs]}" -v m="${wall_of[mawk]}" -v j="$jobs" \
    -v cpu1="${cpu_of[jobs 1]}" -v cpun="${cpu_of[jobs $jobs]}" -v parts="${wall_of[parts]}" 'BEGIN {
    printf "round: --jobs %d on %d cores is %.2fx --jobs 1 on one core, %.2fx mawk on one core; %.2fx the CPU time of --jobs 1, %.1f cores busy; the %d parts at once %.2fx --jobs 1 (the ceiling)\n", j, j, one / many, m / many, cpun / cpu1, cpun / many, j, one / parts }'
done
awk -v one="${best_of[jobs 1]}" -v many="${best_of[jobs $jobs]}" -v m="${best_of[mawk]}" -v j="$jobs" -v r="$rounds" -v parts="${best_of[parts]}" 'BEGIN {
  printf "best of %d rounds: --jobs %d %.3f s, --jobs 1 %.3f s, mawk %.3f s, %d parts at once %.3f s: %.2fx --jobs 1 (the parts %.2fx), %.2fx mawk\n", r, j, many, one, m, j, parts, one / many, one / parts, m / many }'
