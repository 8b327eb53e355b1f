# shellcheck shell=bash
# Helpers of the terminal tests, sourced by each tests/e2e/terminal_*_test.sh:
# a private tmux server whose one pane runs an interactive bash with the
# prompt "$ ", reading the screen (text and colours), waiting on it with a
# deadline, and typing into it.
#
# Sourcing makes $work (a fresh directory, removed at exit) and starts
# nothing; start_shell starts the server.

export LANG=C.UTF-8 LC_ALL=C.UTF-8
command -v tmux >/dev/null || { echo "tmux is needed for this test" >&2; exit 1; }
command -v perl >/dev/null || { echo "perl is needed for this test" >&2; exit 1; }

# shellcheck source=wait_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/keihi-tmux.XXXXXX")
# A server of this test's own, named after its unique directory.
socket=${work##*/}
pane=k:0
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the server with one window of the given size (80x25 unless told)
# running bash with a fixed prompt and no history file.
start_shell() {
  local columns=${1:-80} rows=${2:-25}
  printf '%s\n' "PS1='\$ '" "unset HISTFILE" >"$work/bashrc"
  tm new-session -d -s k -x "$columns" -y "$rows" "bash --noprofile --rcfile $work/bashrc -i"
  wait_for '$'
}

screen() { tm capture-pane -p -t "$pane"; }
screen_colours() { tm capture-pane -p -e -t "$pane"; }
row() { screen | sed -n "${1}p"; }

# The screen as it looks, one row a line, with colours as marks: "{n}" before
# a run of characters in console colour n (colour mod 8: 0 black, 1 blue,
# 2 green, 3 cyan, 4 red, 5 magenta, 6 yellow, 7 white; +8 reverse, +16
# blink), "{-}" for the terminal's default colour ("{-r}" reversed). Blanks
# that are not reversed look the same in any colour: they take no mark of
# their own and are dropped at the end of a row. The same canonical form is
# made of expected rows written with marks, so the two compare as strings.
canonical_marks() {
  perl -e '
    my @console = (0, 4, 2, 6, 1, 5, 3, 7);  # ANSI colour number -> console colour
    my ($fg, $reverse, $blink, $bold) = (-1, 0, 0, 0);
    sub sgr {
      my @p = map { $_ eq "" ? 0 : $_ } split /;/, $_[0], -1;
      @p = (0) unless @p;
      while (@p) {
        my $p = shift @p;
        if ($p == 0) { ($fg, $reverse, $blink, $bold) = (-1, 0, 0, 0) }
        elsif ($p == 1) { $bold = 1 } elsif ($p == 22) { $bold = 0 }
        elsif ($p == 5) { $blink = 1 } elsif ($p == 25) { $blink = 0 }
        elsif ($p == 7) { $reverse = 1 } elsif ($p == 27) { $reverse = 0 }
        elsif ($p >= 30 && $p <= 37) { $fg = $console[$p - 30] }
        elsif ($p >= 90 && $p <= 97) { $fg = $console[$p - 90] }
        elsif ($p == 39) { $fg = -1 }
        elsif ($p == 38 || $p == 48) { my $k = shift @p; shift @p if $k == 5; splice @p, 0, 3 if $k == 2 }
      }
    }
    sub mark {
      my $m = $fg < 0 ? "-" . ($reverse ? "r" : "") . ($blink ? "b" : "")
                      : $fg + 8 * $reverse + 16 * $blink;
      return "{$m" . ($bold ? "!" : "") . "}";
    }
    sub is_reversed {
      my ($m) = $_[0] =~ /^\{(.*)\}$/ or return 0;
      return $m =~ /^-/ ? $m =~ /r/ : int($m / 8) % 2;
    }
    while (my $line = <STDIN>) {
      chomp $line;
      my ($out, $shown, $blanks) = ("", "", "");
      while (length $line) {
        if ($line =~ s/^\e\[([0-9;]*)m//) { sgr($1); next }
        if ($line =~ s/^\{(-r?b?|[0-9]+)\}//) {
          my $m = $1;
          if ($m =~ /^-/) { ($fg, $reverse, $blink) = (-1, $m =~ /r/ ? 1 : 0, $m =~ /b/ ? 1 : 0) }
          else { ($fg, $reverse, $blink) = ($m % 8, int($m / 8) % 2, int($m / 16) % 2) }
          $bold = 0;
          next;
        }
        $line =~ s/^([^\e{]+|\e|\{)//;
        for my $c (split //, $1) {
          my $m = mark();
          if ($c eq " " && !$reverse) {
            # Where a reversed run ends in a blank, the end is seen.
            if (is_reversed($shown)) { $blanks .= $m; $shown = $m }
            $blanks .= $c;
            next;
          }
          $out .= $blanks; $blanks = "";
          $out .= $m if $m ne $shown;
          $shown = $m;
          $out .= $c;
        }
      }
      print "$out\n";
    }'
}
marked_screen() { tm capture-pane -p -e -N -t "$pane" | canonical_marks; }

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  screen | cat -n >&2
  exit 1
}

# Polls until the command succeeds; fails the test at the deadline.
wait_until() {
  local what=$1
  shift
  wait_until_within "$what" "$E2E_DEADLINE" "$@" || fail "timed out waiting for $what"
}
shows() { screen | grep -qF -- "$1"; }
wait_for() { wait_until "\"$1\"" shows "$1"; }
row_is() { [[ "$(row "$1")" == "$2" ]]; }
expect_row() {
  local got
  got=$(row "$1")
  [[ "$got" == "$2" ]] || fail "row $1: expected [$2], got [$got]"
}
cursor() { tm display -p -t "$pane" '#{cursor_x},#{cursor_y}'; }
# The 1-based number of the last row that holds the text.
row_of() { screen | { grep -nF -- "$1" || true; } | tail -1 | cut -d: -f1; }

# Whether rows first.. of the screen, in the form that `take` gives, are
# the expected lines (in the same form).
rows_match() {
  local first=$1 expected=$2 take=$3 count
  count=$(wc -l <<<"$expected")
  [[ "$($take | sed -n "${first},$((first + count - 1))p")" == "$expected" ]]
}
# Waits until rows first.. are the expected ones; on time-out names every
# row that differs.
expect_rows_in() {
  local take=$1 first=$2 expected=$3
  if ! wait_until_within "rows from $first" "$E2E_DEADLINE" rows_match "$first" "$expected" "$take"; then
    local got
    got=$($take)
    local n=$first line
    while IFS= read -r line; do
      local have
      have=$(sed -n "${n}p" <<<"$got")
      [[ "$have" == "$line" ]] || printf 'row %d:\n  expected [%s]\n  got      [%s]\n' "$n" "$line" "$have" >&2
      n=$((n + 1))
    done <<<"$expected"
    fail "the rows from $first are not as expected"
  fi
}
# Expected rows as text (rows compare without trailing blanks).
expect_rows() { expect_rows_in screen "$1" "$(sed 's/ *$//' <<<"$2")"; }
# Expected rows written with colour marks.
expect_marked_rows() { expect_rows_in marked_screen "$1" "$(canonical_marks <<<"$2")"; }

# The state letter of a process (R, S, T for stopped, ...).
process_state() { sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f1; }

# Ctrl-Z to the program PID in the pane; returns once it has stopped (all
# it writes on its way out of the screen is written) and the shell has
# reported the stop, so that what is typed next is the shell's.
suspend_to_shell() {
  local pid=$1
  press C-z
  stopped() { [[ "$(process_state "$pid")" == T ]] && shows "Stopped"; }
  wait_until "the program stopped and the shell's report of it" stopped
}

# Typing: literal text, then named keys.
type_text() { tm send-keys -t "$pane" -l -- "$1"; }
press() { tm send-keys -t "$pane" "$@"; }

# Types text that shows nowhere (as into a window too small to draw in) and
# waits until the process has read its bytes from the terminal.
bytes_read() { sed -n 's/^rchar: //p' "/proc/$1/io"; }
type_unseen() {
  local pid=$1 text=$2 before
  before=$(bytes_read "$pid")
  type_text "$text"
  read_enough() { (($(bytes_read "$pid") >= before + $(printf '%s' "$text" | wc -c))); }
  wait_until "the program to read [$text]" read_enough
}
