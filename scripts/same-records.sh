#!/usr/bin/env bash
# Whether two builds of keihi write the same bytes for `keihi calc`: the
# records on standard output, the refusals on standard error and the exit
# status, each compared with cmp. The inputs: ROWS generated estimates
# (keys and Japanese headings, UTF-8 and the same in code page 932), the
# examples, Excel's two exports kept as fuzz seeds, and a file of the rows a
# reader can get wrong (doubled quotes, line breaks in quotes, CR LF, bare
# CR, blank lines, blanks after a bare CR, refused rows, formula-like names,
# a field past the length cap, broken quoting at the end). Each is written
# as UTF-8, UTF-8 with a mark, code page 932, JSON Lines, and UTF-8 and
# code page 932 under Japanese headings (--header ja), with --jobs 1
# and --jobs 8; the newer build's --jobs 8 must also equal its --jobs 1.
# Says one line per difference and a count; exits 1 when any differ.
# Usage: scripts/same-records.sh BUILD BEFORE_BUILD [ROWS]
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
build=${1:?usage: $0 BUILD BEFORE_BUILD [ROWS]}
before=${2:?usage: $0 BUILD BEFORE_BUILD [ROWS]}
rows=${3:-1000000}
for program in "$build/keihi" "$before/keihi"; do
  [[ -x $program ]] || { echo "no $program" >&2; exit 2; }
done
new_keihi=$(realpath "$build/keihi")
old_keihi=$(realpath "$before/keihi")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

bench/generate_estimates.sh "$rows" >"$dir/generated.csv"
bench/generate_estimates.sh $((rows / 5 + 1)) ja >"$dir/headings-ja.csv"
iconv -f UTF-8 -t CP932 "$dir/generated.csv" >"$dir/generated-cp932.csv"
cp examples/estimates.csv "$dir/examples.csv"
cp fuzz/corpus/estimate_file/excel_utf8.csv fuzz/corpus/estimate_file/excel_cp932.csv "$dir/"
awk 'BEGIN {
  srand(7)
  print "projectName,directCost,baseCategory"
  for (i = 1; i <= 60000; i++) {
    k = i % 13
    if (k == 0) printf "\"名前 \"\"引用\"\" %d\",%d,1\r\n", i, 1000000 + i
    else if (k == 1) printf "  \"空白 %d\"  ,\t%d ,2\r", i, 2000000 + i
    else if (k == 2) printf "\"改行\n入り%d\",%d,3\n", i, 3000000 + i
    else if (k == 3) printf " \t \n"
    else if (k == 4) printf ",,\n"
    else if (k == 5) printf "bad%d,abc,1\n", i
    else if (k == 6) printf "=SUM(%d),5000,9\n", i
    else if (k == 7) { printf "\""; for (j = 0; j < 40 + i % 90; j++) printf "長"; printf "\",1000000,1\n" }
    else if (k == 8) printf "x%d,100,1,extra\n", i
    else if (k == 9) printf "\"cr\ronly %d\",%d,2\n", i, 4000000 + i
    else printf "工事%d,%d,%d\n", i, int(1000 + rand() * 1e9), 1 + i % 3
  }
  printf "\""; for (j = 0; j < 70000; j++) printf "x"; printf "\",1,1\n"
}' >"$dir/tricky.csv"
head -c 300000 "$dir/tricky.csv" >"$dir/tricky-cut.csv"
printf '"open,1,1\n' >>"$dir/tricky-cut.csv"

compared=0 differ=0
for input in "$dir"/*.csv; do
  name=$(basename "$input")
  for form in utf-8 utf-8-bom cp932 json utf-8-header-ja cp932-header-ja; do
    case $form in
      json) options=(--format json) ;;
      *-header-ja) options=(--encoding "${form%-header-ja}" --header ja) ;;
      *) options=(--encoding "$form") ;;
    esac
    for jobs in 1 8; do
      for side in new old; do
        program=$new_keihi
        [[ $side == old ]] && program=$old_keihi
        (cd "$dir" && "$program" calc "${options[@]}" --jobs "$jobs" "$name" >"$side.out" 2>"$side.err"
          echo "exit $?" >>"$side.err")
      done
      compared=$((compared + 1))
      if ! cmp -s "$dir/new.out" "$dir/old.out" || ! cmp -s "$dir/new.err" "$dir/old.err"; then
        echo "differs from $before: $name, $form, --jobs $jobs"
        differ=$((differ + 1))
      fi
      if [[ $jobs == 1 ]]; then
        mv "$dir/new.out" "$dir/one.out"
        mv "$dir/new.err" "$dir/one.err"
      elif ! cmp -s "$dir/new.out" "$dir/one.out" || ! cmp -s "$dir/new.err" "$dir/one.err"; then
        echo "--jobs 8 differs from --jobs 1: $name, $form"
        differ=$((differ + 1))
      fi
    done
  done
done
echo "same-records: $compared inputs and forms each with --jobs 1 and 8 against $before, $differ differ"
((differ == 0))
