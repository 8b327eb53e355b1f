#!/usr/bin/env bash
# keihi calc over a generated CSV of estimates (1,000,000 by default), CSV
# in and CSV out, on one core (taskset -c 0, or KEIHI_BENCH_CPU; --jobs 1), in turn with its
# peers over the same file in each of ROUNDS rounds: mawk printing each row
# with one product (the tool to be at or below), the floor program
# (keihi_calc_floor: the rows found with memchr, the digits read, a record
# of keihi's shape written) and, when a BEFORE_BUILD is given, the keihi of
# the code before. Wall time, user time and peak memory of each, the ratios
# of each round, the load average. The file lives in a private temporary
# directory, removed afterwards; output goes to /dev/null. Figures only.
# Usage: bench/run_calc_bench.sh [BUILD_DIR] [ROWS] [ROUNDS] [BEFORE_BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/built_lib.sh
source bench/built_lib.sh
build=${1:-build}
rows=${2:-1000000}
rounds=${3:-3}
before=${4:-}
cpu=${KEIHI_BENCH_CPU:-0}
keihi=$build/keihi
floor=$build/bench/keihi_calc_floor
require_built "$keihi" "$floor"
[[ -z $before ]] || [[ -x $before/keihi ]] || { echo "no $before/keihi" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
command -v mawk >/dev/null || { echo "needs mawk (scripts/install-deps.sh test)" >&2; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

bench/generate_estimates.sh "$rows" >"$dir/estimates.csv"

declare -A wall_of
# run NAME COMMAND...: wall time, user time and peak memory, pinned to one core.
run() {
  local name=$1
  shift
  local start end
  start=$(date +%s.%N)
  taskset -c "$cpu" /usr/bin/time -f '%U %M' -o "$dir/$name.time" "$@" >/dev/null
  end=$(date +%s.%N)
  read -r user kb <"$dir/$name.time"
  wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
  printf '%-28s %8s s wall %8s s user %8.1f MB peak  %12.0f rows/s\n' "$name" "$wall" "$user" \
    "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$(awk -v r="$rows" -v w="$wall" 'BEGIN { print r / w }')"
  wall_of[$name]=$wall
  best_of[$name]=$(awk -v w="$wall" -v b="${best_of[$name]:-}" 'BEGIN { print (b == "" || w < b) ? w : b }')
}
declare -A best_of
ratio() { awk -v a="${wall_of[$1]}" -v b="${wall_of[$2]}" 'BEGIN { printf "%.2f", a / b }'; }
best_ratio() { awk -v a="${best_of[$1]}" -v b="${best_of[$2]}" 'BEGIN { printf "%.2f", a / b }'; }

echo "$rows estimates, $(stat -c %s "$dir/estimates.csv") bytes of CSV, one core (CPU $cpu of $(nproc))"
for ((round = 1; round <= rounds; round++)); do
  echo "round $round, load average $(cut -d" " -f1-3 /proc/loadavg)"
  run "mawk" mawk -F, '{print $0 "," $2 * 1.1}' "$dir/estimates.csv"
  run "floor" "$floor" "$dir/estimates.csv"
  run "keihi calc" "$keihi" calc --jobs 1 "$dir/estimates.csv"
  [[ -z $before ]] || run "keihi calc (before)" "$before/keihi" calc --jobs 1 "$dir/estimates.csv"
  printf 'keihi calc / mawk wall time: %s; / floor: %s' "$(ratio "keihi calc" mawk)" \
    "$(ratio "keihi calc" floor)"
  [[ -z $before ]] || printf '; before / mawk: %s, / floor: %s' \
    "$(ratio "keihi calc (before)" mawk)" "$(ratio "keihi calc (before)" floor)"
  echo
done
# The fastest of the rounds, the least disturbed by other work.
printf 'fastest of %d rounds: keihi calc %s s, mawk %s s, floor %s s: keihi / mawk %s, / floor %s' \
  "$rounds" "${best_of[keihi calc]}" "${best_of[mawk]}" "${best_of[floor]}" \
  "$(best_ratio "keihi calc" mawk)" "$(best_ratio "keihi calc" floor)"
[[ -z $before ]] || printf '; before %s s: / mawk %s, / floor %s, after / before %s' \
  "${best_of[keihi calc (before)]}" "$(best_ratio "keihi calc (before)" mawk)" \
  "$(best_ratio "keihi calc (before)" floor)" "$(best_ratio "keihi calc" "keihi calc (before)")"
echo

# One estimate file, the whole process, beside a bare true started the same
# way, in turn, 200 times each: the median of each.
printf 'projectName = "工事"\ndirectCost = 12000000\n' >"$dir/one.toml"
once() {  # COMMAND...: microseconds of one run, by bash's own clock (no process)
  local start end
  start=${EPOCHREALTIME/./}
  "$@" >/dev/null
  end=${EPOCHREALTIME/./}
  echo $((end - start))
}
for ((i = 0; i < 200; i++)); do
  once "$keihi" calc "$dir/one.toml" >>"$dir/calc.us"
  once /bin/true >>"$dir/true.us"
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf 'keihi calc on one estimate file: median %s us; /bin/true: %s us (%.1fx)\n' \
  "$(median "$dir/calc.us")" "$(median "$dir/true.us")" \
  "$(awk -v c="$(median "$dir/calc.us")" -v t="$(median "$dir/true.us")" 'BEGIN { print c / t }')"
