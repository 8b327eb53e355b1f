#!/usr/bin/env bash
# keihi serve under load on loopback (bench/serve_load_driver.cc): 64
# clients' calculations, memory from 10^4 to 10^5 requests, PDF reports,
# and requests beside idle and slow clients. Figures only.
# Usage: bench/run_serve_bench.sh [BUILD_DIR] [REQUESTS]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/built_lib.sh
source bench/built_lib.sh
build=${1:-build}
requests=${2:-20000}

driver=$build/bench/keihi_serve_driver
require_built "$driver" "$build/keihi"
"$driver" "$build/keihi" "$requests"
