# shellcheck shell=bash
# The one way the end-to-end tests wait: for a condition, never for a time.
# Sourced by lib.sh and tmux_lib.sh.

# The deadline, in seconds, of every wait and of every bounded run. It only
# bounds how long a broken run takes to be reported; a busy machine makes
# nothing wait longer than its condition needs.
# shellcheck disable=SC2034
readonly E2E_DEADLINE=${KEIHI_E2E_DEADLINE:-30}

# wait_until_within WHAT SECONDS COMMAND...: runs COMMAND until it succeeds.
# After SECONDS it says what it waited for and returns 1.
wait_until_within() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if ((SECONDS >= deadline)); then
      printf 'timed out after %ss waiting for %s\n' "$seconds" "$what" >&2
      return 1
    fi
    sleep 0.05
  done
}
