#!/usr/bin/env bash
# keihi calc over a generated CSV of estimates (1,000,000 by default), CSV
# in and CSV out, on one core: estimates a second and peak resident memory,
# beside awk printing each row with one product over the same file in the
# same run (the ratio shows the machine's speed at this kind of work). The
# file lives in a private temporary directory, removed afterwards; output
# goes to /dev/null. Figures only.
# Usage: bench/run_calc_bench.sh [BUILD_DIR] [ROWS]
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

bench/generate_estimates.sh "$rows" >"$dir/estimates.csv"

declare -A wall_of
# run NAME COMMAND...: wall time, user time and peak memory, pinned to one core.
run() {
  local name=$1
  shift
  local start end
  start=$(date +%s.%N)
  taskset -c 0 /usr/bin/time -f '%U %M' -o "$dir/$name.time" "$@" >/dev/null
  end=$(date +%s.%N)
  read -r user kb <"$dir/$name.time"
  wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
  printf '%-28s %8s s wall %8s s user %8.1f MB peak  %12.0f rows/s\n' "$name" "$wall" "$user" \
    "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$(awk -v r="$rows" -v w="$wall" 'BEGIN { print r / w }')"
  wall_of[$name]=$wall
}

echo "$rows estimates, $(stat -c %s "$dir/estimates.csv") bytes of CSV, one core ($(nproc) CPUs)"
run "awk" awk -F, '{print $0 "," $2 * 1.1}' "$dir/estimates.csv"
run "keihi calc" "$keihi" calc "$dir/estimates.csv"
awk -v k="${wall_of[keihi calc]}" -v a="${wall_of[awk]}" 'BEGIN { printf "keihi calc / awk wall time: %.2f\n", k / a }'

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
