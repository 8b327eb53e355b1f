#!/usr/bin/env bash
# Installs what is missing, builds the sanitized test build and runs every
# test: the unit and screen tests, the terminal tests, then the kept fuzz
# seeds and the fuzz smoke runs. Whatever fails, it goes on with what can
# still run and ends with one counting line; the exit status is 1 when
# anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
passed=0 failed=0 skipped=0

# A step that is no test of its own (installing, building) counts as one
# failure when it fails.
step() {
  local what=$1
  shift
  "$@" && return 0
  echo "keihi: FAILED: $what"
  failed=$((failed + 1))
  return 1
}

step "installing the packages" scripts/install-deps.sh test
mkdir -p build-test
configure() {
  cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKEIHI_SANITIZE=ON -DKEIHI_WERROR=ON >/dev/null
}
if step "configuring build-test" configure &&
  step "building build-test" cmake --build build-test -j"$jobs"; then
  # CTest writes its own summary; the counts are taken from its JUnit file.
  junit=build-test/ctest-results.xml
  rm -f "$junit"
  ctest --test-dir build-test --output-on-failure -j"$jobs" --output-junit "$PWD/$junit"
  ctest_status=$?
  count() { head -n 12 "$junit" | sed -n "s/.*[[:space:]]$1=\"\([0-9]*\)\".*/\1/p" | head -n 1; }
  total=$(count tests 2>/dev/null) ctest_failures=$(count failures 2>/dev/null) ctest_skipped=$(count skipped 2>/dev/null)
  if [[ -z $total || -z $ctest_failures || -z $ctest_skipped ]]; then
    echo "keihi: FAILED: CTest wrote no counts (exit status $ctest_status)"
    failed=$((failed + 1))
  else
    passed=$((passed + total - ctest_failures - ctest_skipped))
    failed=$((failed + ctest_failures))
    skipped=$((skipped + ctest_skipped))
    if ((ctest_status != 0 && ctest_failures == 0)); then
      echo "keihi: FAILED: CTest ended with status $ctest_status"
      failed=$((failed + 1))
    fi
    # Each skipped test with the reason it gave.
    awk '/<testcase / && /status="notrun"/ { name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name); want = 1; next }
         want { line = $0; sub(/^[ \t]*<system-out>/, "", line) }
         want && line ~ /^SKIP: / { print "keihi: skipped " name ": " substr(line, 7); want = 0; next }
         want && line ~ /: Skipped$/ { getline; print "keihi: skipped " name ": " $0; want = 0; next }
         want && /<\/testcase>/ { print "keihi: skipped " name; want = 0 }' "$junit"
  fi
fi

scripts/fuzz.sh 20 | tee build-test/fuzz-smoke.log
fuzz_status=${PIPESTATUS[0]}
fuzz_passed=$(grep -c '^fuzz: PASS ' build-test/fuzz-smoke.log)
fuzz_failed=$(grep -c '^fuzz: FAIL ' build-test/fuzz-smoke.log)
passed=$((passed + fuzz_passed))
failed=$((failed + fuzz_failed))
skipped=$((skipped + $(grep -c '^fuzz: SKIP ' build-test/fuzz-smoke.log)))
if ((fuzz_status != 0 && fuzz_failed == 0)); then
  echo "keihi: FAILED: the fuzz script ended with status $fuzz_status"
  failed=$((failed + 1))
fi

echo "keihi: $passed passed, $failed failed, $skipped skipped"
((failed == 0))
