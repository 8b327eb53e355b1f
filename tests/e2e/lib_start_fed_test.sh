#!/usr/bin/env bash
# The fed runs of lib.sh: the output can be read as soon as start_fed
# returns. It once was made only by the child's redirection, which runs
# after the input FIFO is open at both ends, so a wait that came first read
# no file, stopped waiting early and fed answers to the wrong question.
#
# To make that order certain rather than rare, the test runs on one CPU at
# a real-time priority its children do not inherit: after start_fed the
# program's child cannot run until this shell blocks, and the first check
# below does not block. Where that is not allowed the checks still run, as
# a plain test of the contract.
if [[ -z ${KEIHI_FED_TEST_PINNED:-} ]] && command -v chrt >/dev/null && command -v taskset >/dev/null &&
  KEIHI_FED_TEST_PINNED=1 chrt --fifo --reset-on-fork 1 taskset -c 0 true 2>/dev/null; then
  KEIHI_FED_TEST_PINNED=1 exec chrt --fifo --reset-on-fork 1 taskset -c 0 bash "$0" "$@"
fi
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

for ((run = 1; run <= 5; run++)); do
  mkdir "run$run"
  cd "run$run" || exit 1
  start_fed . fed.out
  # No command between: a test for a file is no process of its own.
  if [[ ! -f fed.out ]]; then fail "run $run: no output file when start_fed returned"; fi
  count=$(asked "$SETTINGS_PROMPT" 2>asked.err)
  if [[ ! $count =~ ^[0-9]+$ || -s asked.err ]]; then
    fail "run $run: the output could not be read right after start: count '$count', $(cat asked.err)"
  fi
  wait_asked "$SETTINGS_PROMPT" 1
  feed 0
  end_fed
  expect_status "run $run" 0
  cd .. || exit 1
  ((E2E_FAILURES == 0)) || break
done
e2e_end
