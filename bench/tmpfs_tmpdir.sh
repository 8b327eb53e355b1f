# shellcheck shell=bash
# Sourced by the benchmark scripts: unless TMPDIR is set, the drivers make
# their scratch directories in /dev/shm when that is a tmpfs.
if [[ -z ${TMPDIR:-} ]] && [[ $(stat -f -c %T /dev/shm 2>/dev/null) == tmpfs ]]; then
  export TMPDIR=/dev/shm
fi
