#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, replays the kept seeds of each
# (fuzz/corpus/<target without _fuzz>/, never written), then fuzzes each
# for the given number of seconds (default 20) from those seeds, new inputs
# going to build-fuzz/corpus/<target>/. Says one line per step:
# "fuzz: PASS|FAIL|SKIP <step> <target> ...", and exits 1 when any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
if ! { CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKEIHI_FUZZ=ON >/dev/null && cmake --build build-fuzz -j"$(nproc)"; }; then
  echo "fuzz: FAIL build of the fuzz targets"
  exit 1
fi
shopt -s nullglob
failed=0
for target in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$target")
  seed_dir="fuzz/corpus/${name%_fuzz}"
  seeds=("$seed_dir"/*)
  # Every kept seed must pass as it is: each is an input that once stopped
  # a fuzzer, or a form the rules must keep reading.
  if ((${#seeds[@]} == 0)); then
    echo "fuzz: $name has no kept seeds in $seed_dir/ to replay"
  elif "$target" "${seeds[@]}" >"build-fuzz/$name.replay.log" 2>&1; then
    echo "fuzz: PASS replay $name (${#seeds[@]} seeds of $seed_dir/)"
  else
    tail -n 60 "build-fuzz/$name.replay.log"
    echo "fuzz: FAIL replay $name: a seed of $seed_dir/ stops it (build-fuzz/$name.replay.log)"
    failed=1
  fi
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  dirs=("$corpus")
  ((${#seeds[@]} > 0)) && dirs+=("$seed_dir")
  if "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix=build-fuzz/ \
    "${dirs[@]}" 2>"build-fuzz/$name.log"; then
    echo "fuzz: PASS fuzz $name for ${seconds}s"
  else
    tail -n 60 "build-fuzz/$name.log"
    echo "fuzz: FAIL fuzz $name: the input that stopped it is build-fuzz/crash-* (build-fuzz/$name.log)"
    failed=1
  fi
done
exit "$failed"
