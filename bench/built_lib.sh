# shellcheck shell=bash
# Sourced by the benchmark scripts after they set build: require_built
# FILE... stops the script, saying how to build, unless each FILE is an
# executable of that build.
# shellcheck disable=SC2154  # build is set by the script that sources this
require_built() {
  local file
  for file; do
    [[ -x $file ]] && continue
    echo "build $build first: cmake --preset release -B $build && cmake --build $build -j4" >&2
    exit 1
  done
}
