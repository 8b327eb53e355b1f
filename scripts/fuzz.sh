#!/usr/bin/env bash
# The libFuzzer targets of fuzz/, built by the fuzz preset (clang,
# build-fuzz/). Each target replays its kept seeds (fuzz/corpus/<target
# without _fuzz>/, never written), which must all pass, and fuzzes from
# them, new inputs going to build-fuzz/corpus/<target>/ and a failing one to
# build-fuzz/crash-*. Says one line per step: "fuzz: PASS|FAIL|SKIP ...".
#
#   scripts/fuzz.sh [SECONDS]            build, then replay and fuzz every
#                                        target for SECONDS (default 20)
#   scripts/fuzz.sh build [JOBS]         build the targets
#   scripts/fuzz.sh replay TARGET        replay TARGET's kept seeds
#   scripts/fuzz.sh run TARGET SECONDS   fuzz TARGET for SECONDS
#
# The last three are the CTest tests fuzz.* of the test preset. A step that
# cannot run here (no clang, a target not built) exits 77, which CTest
# shows as skipped; a failure exits 1.
set -uo pipefail
cd "$(dirname "$0")/.."
readonly build=build-fuzz

skip() {
  echo "SKIP: $*"
  exit 77
}

build_targets() {
  command -v clang++ >/dev/null || skip "clang++ is missing (scripts/install-deps.sh test installs it)"
  if ! { cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j"$1"; }; then
    echo "fuzz: FAIL build of the fuzz targets"
    return 1
  fi
  echo "fuzz: PASS build of the fuzz targets"
}

built() { [[ -x $1 ]] || skip "$1 was not built (scripts/fuzz.sh build)"; }

# Every kept seed must pass as it is: each is an input that once stopped a
# fuzzer, or a form the rules must keep reading.
replay() {
  local name=$1 target=$build/fuzz/$1 seed_dir=fuzz/corpus/${1%_fuzz}
  built "$target"
  shopt -s nullglob
  local seeds=("$seed_dir"/*)
  ((${#seeds[@]} > 0)) || skip "$name has no kept seeds in $seed_dir/"
  if "$target" "${seeds[@]}" >"$build/$name.replay.log" 2>&1; then
    echo "fuzz: PASS replay $name (${#seeds[@]} seeds of $seed_dir/)"
  else
    tail -n 60 "$build/$name.replay.log"
    echo "fuzz: FAIL replay $name: a seed of $seed_dir/ stops it ($build/$name.replay.log)"
    return 1
  fi
}

run() {
  local name=$1 seconds=$2 target=$build/fuzz/$1 seed_dir=fuzz/corpus/${1%_fuzz}
  built "$target"
  local corpus=$build/corpus/$name
  mkdir -p "$corpus"
  local dirs=("$corpus")
  [[ -d $seed_dir ]] && dirs+=("$seed_dir")
  if "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$build/" \
    "${dirs[@]}" 2>"$build/$name.log"; then
    echo "fuzz: PASS fuzz $name for ${seconds}s"
  else
    tail -n 60 "$build/$name.log"
    echo "fuzz: FAIL fuzz $name: the input that stopped it is $build/crash-* ($build/$name.log)"
    return 1
  fi
}

case "${1:-}" in
  build) build_targets "${2:-$(nproc)}" ;;
  replay) replay "$2" ;;
  run) run "$2" "$3" ;;
  '' | [0-9]*)
    seconds=${1:-20}
    build_targets "$(nproc)" || exit 1
    failed=0
    for target in "$build"/fuzz/*_fuzz; do
      name=$(basename "$target")
      (replay "$name") || (($? == 77)) || failed=1
      (run "$name" "$seconds") || failed=1
    done
    exit "$failed"
    ;;
  *)
    echo "usage: $0 [SECONDS] | build | replay TARGET | run TARGET SECONDS" >&2
    exit 2
    ;;
esac
