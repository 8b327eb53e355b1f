#!/usr/bin/env bash
# Installs what is missing, builds the sanitized test build and runs every
# test: the unit and screen tests, the terminal tests and the fuzz smoke runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug \
  -DKEIHI_SANITIZE=ON -DKEIHI_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"

scripts/fuzz.sh 20
