#!/usr/bin/env bash
# Builds the Release build and runs every benchmark: the calculation
# throughput (Google Benchmark), start-up (beside a bare `true`) and screen
# updates on a pseudo-terminal, memory over 1,000 calculations and reports,
# and the shared libraries mapped. Report files go to a tmpfs when there is one.
# Prints figures; nothing here passes or fails on a time.
# Usage: bench/run_all.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

cmake --preset release -B "$build" >/dev/null
cmake --build "$build" -j4 --target keihi keihi_pty_driver keihi_memory_driver keihi_bench \
  keihi_serve_driver >/dev/null

echo "== keihi benchmarks ($(uname -m), $(nproc) CPUs, $(date -u +%Y-%m-%dT%H:%MZ), load average $(cut -d" " -f1-3 /proc/loadavg))"
echo
echo "-- calculation throughput"
"$build/bench/keihi_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E '^(Benchmark|BM_.*_(median|cv) )'
echo
echo "-- terminal (pseudo-terminal 80x25)"
bench/run_terminal_bench.sh "$build"
echo
echo "-- memory"
bench/run_memory_bench.sh "$build"
echo
echo "-- shared libraries"
bench/run_libraries_bench.sh "$build"
echo
echo "-- keihi calc, CSV in and out"
bench/run_calc_bench.sh "$build"
echo
echo "-- keihi calc --format xlsx beside CSV"
bench/run_xlsx_bench.sh "$build"
echo
echo "-- keihi serve, loopback"
bench/run_serve_bench.sh "$build"
