#!/usr/bin/env bash
# Installs what is missing, builds the sanitized test build and runs every
# test: the unit and screen tests, the terminal tests and the fuzz smoke
# runs, then says in one closing line how many passed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug \
  -DKEIHI_SANITIZE=ON -DKEIHI_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"

# CTest writes its own summary; the counts are taken from its JUnit file.
ctest --test-dir build-test --output-on-failure -j"$jobs" \
  --output-junit "$PWD/build-test/ctest-results.xml"
count() { head -n 12 build-test/ctest-results.xml | sed -n "s/.*$1=\"\([0-9]*\)\".*/\1/p"; }
total=$(count tests)
failures=$(count failures)
skipped=$(count skipped)

scripts/fuzz.sh 20 | tee build-test/fuzz-smoke.log
fuzzers=$(grep -c '^fuzzing ' build-test/fuzz-smoke.log || true)

echo "keihi: $((total - failures - skipped + fuzzers)) passed, $failures failed, $skipped skipped"
