#!/usr/bin/env bash
# Peak and current resident memory of a built keihi over a long plain-mode
# session of calculations and printed reports (VmHWM and VmRSS at rounds 1,
# 10, 100 and 1000). Reports go to a private temporary directory, removed
# afterwards. Figures only.
# Usage: bench/run_memory_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/built_lib.sh
source bench/built_lib.sh
# Report files go to memory, so that the figures are not the disk's.
source bench/tmpfs_tmpdir.sh
build=${1:-build}
rounds=${2:-1000}

driver=$build/bench/keihi_memory_driver
require_built "$driver" "$build/keihi"
"$driver" "$build/keihi" "$rounds"
