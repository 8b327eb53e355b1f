#!/usr/bin/env bash
# The cost of waiting and of starting, a build beside another (the code
# before) in the same run, in turn, on one core each:
#  - `keihi print one.toml` and a piped session's report: the whole process,
#    median of RUNS each (no font warm-up where nobody types);
#  - start-up to the complete settings screen on a pty (keihi_pty_driver),
#    each beside a bare `true` started the same way;
#  - on a pty under strace: the writes before the first complete screen,
#    the signal actions set by then, the wake-ups (poll calls) of one
#    second of waiting for a key, and the signal actions set over a session
#    of several screens after it.
# Figures only; nothing fails on a time.
# Usage: bench/run_quiet_bench.sh BUILD_DIR BEFORE_BUILD_DIR [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=bench/built_lib.sh
source bench/built_lib.sh
build=${1:?BUILD_DIR}
before=${2:?BEFORE_BUILD_DIR}
runs=${3:-40}
require_built "$build/keihi" "$before/keihi" "$build/bench/keihi_pty_driver"
build=$(realpath "$build") before=$(realpath "$before")
command -v strace >/dev/null || { echo "needs strace" >&2; exit 1; }
command -v tmux >/dev/null || { echo "needs tmux" >&2; exit 1; }
# shellcheck source=bench/tmpfs_tmpdir.sh
source bench/tmpfs_tmpdir.sh
dir=$(mktemp -d)
server=keihi-quiet-bench-$$
trap 'tmux -L "$server" kill-server 2>/dev/null; rm -rf "$dir"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"

printf 'projectName = "工事"\ndirectCost = 12000000\n' >"$dir/one.toml"
# A piped session: defaults, the menu, one direct cost, calculate, print B4
# with margin 1, then quit.
printf 'N\n2\n12000000\n1\nY\n1\n1\nQ\n' >"$dir/session.txt"

# ms NAME BUILD KIND: one run's milliseconds, in a fresh folder.
once() {
  local keihi=$1/keihi kind=$2 work start end
  work=$(mktemp -d "$dir/run.XXXXXX")
  start=$(date +%s%N)
  if [[ $kind == print ]]; then
    (cd "$work" && taskset -c 1 "$keihi" print "$dir/one.toml" >/dev/null)
  else
    (cd "$work" && taskset -c 1 "$keihi" <"$dir/session.txt" >/dev/null)
  fi
  end=$(date +%s%N)
  rm -rf "$work"
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] / 1000 }'; }
for kind in print session; do
  : >"$dir/new.$kind" && : >"$dir/old.$kind"
  for ((i = 0; i < runs; i++)); do
    once "$build" "$kind" >>"$dir/new.$kind"
    once "$before" "$kind" >>"$dir/old.$kind"
  done
  new=$(median <"$dir/new.$kind") old=$(median <"$dir/old.$kind")
  awk -v k="$kind" -v n="$new" -v o="$old" 'BEGIN {
    printf "%-8s report, whole process, median: %7.2f ms, before %7.2f ms: %.2fx, %.2f ms less\n",
      k, n, o, n / o, o - n }'
done

driver=$build/bench/keihi_pty_driver
term=xterm-256color
infocmp "$term" >/dev/null 2>&1 || term=tmux-256color
# Under C.UTF-8 and, where it is generated, ja_JP.UTF-8 (the estimators'
# locale, read from the locale archive).
langs=(C.UTF-8)
locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && langs+=(ja_JP.UTF-8)
for lang in "${langs[@]}"; do
  for which in "$build" "$before"; do
    echo "start-up on a pty, $which:"
    taskset -c 1 "$driver" "$which/keihi" startup "$runs" "$term" "$lang" | sed 's/^/  /'
  done
done

# The program in tmux under strace, one second of waiting for a key, then
# Ctrl-D.
tmux -L "$server" new-session -d -x 80 -y 25 -c "$dir" "sleep 1000"
for which in "$build" "$before"; do
  trace=$dir/trace
  rm -f "$trace"
  tmux -L "$server" respawn-pane -k -t 0 \
    "TERM=$term strace -o $trace -e trace=write,rt_sigaction,poll,ppoll,pselect6 $which/keihi; sleep 1000"
  # Settled: waiting for a key (a poll that may block).
  # (A poll that blocks is written before it returns, without its end.)
  waiting() { grep -Eq 'poll\(\[.*\], [0-9]+, (-1|[1-9])' "$trace"; }
  until [[ -s $trace ]] && waiting; do sleep 0.05; done
  settled=$(grep -c 'poll' "$trace")
  sleep 1
  idle=$(($(grep -c 'poll' "$trace") - settled))
  # A session of updates: a category (prompt, settings drawn again), the
  # input menu, an amount (prompt, menu drawn again), each answer read
  # before the next is typed (one more wait for a key each time).
  blocking() { grep -Ec 'poll\(\[.*\], [0-9]+, -1' "$trace"; }
  for answer in 2 3 N 2 12000000; do
    for keys in "-l $answer" Enter; do
      before=$(blocking)
      # shellcheck disable=SC2086 # the literal flag and the keys as words
      tmux -L "$server" send-keys -t 0 $keys
      until (($(blocking) > before)); do sleep 0.05; done
    done
  done
  tmux -L "$server" send-keys -t 0 C-d
  until grep -q '+++ exited' "$trace"; do sleep 0.05; done
  awk -v which="$which" -v idle="$idle" '
    /poll\(\[.*\], [0-9]+, (-1|[1-9])/ && !polled { polled = 1 }
    /write\(1,/ && !polled { writes++ }
    /rt_sigaction\(/ && !polled { actions++ }
    /poll\(\[.*\], [0-9]+, -1/ { waits++; last = NR }
    /rt_sigaction\(/ && polled { at[++later] = NR }
    /write\(1,/ && polled { updates++ }
    END {
      for (i = 1; i <= later; i++) if (at[i] < last) during++
      printf "%s: %d writes to the first screen, %d signal actions set by then, %d wake-ups (poll) in one second of waiting; then %d signal actions over a session of %d writes and %d waits for a key\n",
        which, writes, actions, idle, during, updates, waits }' "$trace"
done
