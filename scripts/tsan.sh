#!/usr/bin/env bash
# The unit tests built with ThreadSanitizer by the tsan preset (build-tsan/).
# Says one line per step: "tsan: PASS|FAIL|SKIP ...".
#
#   scripts/tsan.sh build [JOBS]    build the unit tests
#   scripts/tsan.sh run FILTER      run the GoogleTest tests FILTER names
#                                   (Threads.* is the CTest test tsan.threads
#                                   of the test preset); any report of the
#                                   sanitizer fails them
#
# A step that cannot run here (no test binary built) exits 77, which CTest
# shows as skipped; a failure exits 1.
set -uo pipefail
cd "$(dirname "$0")/.."
readonly build=build-tsan

skip() {
  echo "SKIP: $*"
  exit 77
}

build_tests() {
  if ! { cmake --preset tsan >/dev/null && cmake --build --preset tsan -j"$1" --target keihi_tests; }; then
    echo "tsan: FAIL build of the unit tests with ThreadSanitizer"
    return 1
  fi
  echo "tsan: PASS build of the unit tests with ThreadSanitizer"
}

run_tests() {
  local filter=$1 binary=$build/tests/keihi_tests
  [[ -x $binary ]] || skip "$binary was not built (scripts/tsan.sh build)"
  local log=$build/tsan-${filter//[^A-Za-z0-9]/_}.log
  # halt_on_error: the first report fails the run, whatever the test says.
  if TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 exitcode=66" \
    "$binary" --gtest_filter="$filter" >"$log" 2>&1; then
    echo "tsan: PASS $filter"
  else
    tail -n 80 "$log"
    echo "tsan: FAIL $filter ($log)"
    return 1
  fi
}

case "${1:-}" in
  build) build_tests "${2:-$(nproc)}" ;;
  run) run_tests "$2" ;;
  *)
    echo "usage: scripts/tsan.sh build [JOBS] | run FILTER" >&2
    exit 2
    ;;
esac
