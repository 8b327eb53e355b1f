#!/usr/bin/env bash
# Installs what is missing, builds the test preset (build-test/) and runs
# every test with CTest: the unit and screen tests, the terminal tests, the
# format and clang-tidy checks, the Debian package built and used as
# installed, the fuzz build, the replay of the kept fuzz seeds and the short
# fuzz runs. Whatever fails, it goes on with what can
# still run. The last line is CTest's own count, with each skipped test
# listed above it with its reason; the exit status is 1 when anything
# failed. KEIHI_TIDY=all runs clang-tidy over every translation unit
# instead of those changed against main.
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

# skip_reasons LOG NAME...: "keihi: skipped NAME: REASON" for each test,
# the reason being the line its output gave (e2e and fuzz scripts print
# "SKIP: reason", GoogleTest "FILE:LINE: Skipped" and the reason below).
skip_reasons() {
  local log=$1
  shift
  awk 'FNR == NR { wanted[$0] = 1; next }
       /^"/ && / start time: / { name = $0; sub(/^"/, "", name); sub(/" start time: .*/, "", name)
                                 if (name in wanted) { current = name; reason = "" } }
       current != "" && reason == "" && /^SKIP: / { reason = substr($0, 7) }
       current != "" && reason == "" && next_is_reason { reason = $0 }
       { next_is_reason = current != "" && /: Skipped$/ }
       current != "" && /^<end of output>$/ { print "keihi: skipped " current (reason == "" ? "" : ": " reason); current = "" }' \
    <(printf '%s\n' "$@") "$log"
}

step "installing the packages" scripts/install-deps.sh test
if step "configuring build-test" cmake --preset test >/dev/null; then
  # A failed build still runs what was built: the rest of the tests say
  # what they can.
  step "building build-test" cmake --build --preset test -j"$jobs"
  ctest --preset test -j"$jobs" | tee build-test/ctest.log
  ctest_status=${PIPESTATUS[0]}
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+$' build-test/ctest.log)
  if [[ -z $summary ]]; then
    echo "keihi: FAILED: CTest gave no count (exit status $ctest_status)"
    failed=$((failed + 1))
  else
    read -r ctest_failed ctest_total < <(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+)$/\1 \2/' <<<"$summary")
    mapfile -t skipped_tests < <(sed -nE 's/^[[:space:]]+[0-9]+ - (.*) \(Skipped\)$/\1/p' build-test/ctest.log)
    skipped=${#skipped_tests[@]}
    passed=$((ctest_total - ctest_failed - skipped))
    failed=$((failed + ctest_failed))
    if ((ctest_status != 0 && ctest_failed == 0)); then
      echo "keihi: FAILED: CTest ended with status $ctest_status"
      failed=$((failed + 1))
    fi
    ((skipped > 0)) && skip_reasons build-test/Testing/Temporary/LastTest.log "${skipped_tests[@]}"
  fi
fi

echo "keihi: $passed passed, $failed failed, $skipped skipped"
((failed == 0))
