#!/usr/bin/env bash
# A report never overwrites an earlier file and never writes through a
# link: files and symbolic links are planted under the names of the next
# seconds (and their -2 forms), and after printing every one of them and
# every link's target is as it was, while the report stands whole in a
# regular file of a free name.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

# Names for the seconds from now on, up to past the latest end of both
# runs, each bounded by E2E_TIMEOUT, so that however busy the machine the
# report's second is one of them.
readonly SECONDS_AHEAD=$((2 * E2E_TIMEOUT + 30))
stamps=()
now=$(date +%s)
for ((i = 0; i < SECONDS_AHEAD; i++)); do stamps+=("$(date -d "@$((now + i))" +%Y%m%d-%H%M%S)"); done

road=(N 2 12000000 計算 Y 1 1 Y)

# expect_new_report WHAT DIR PATTERN: one file of DIR is a regular file
# whose name matches PATTERN (an extended regular expression) and holds one
# whole report; the status line names it.
expect_new_report() {
  local what=$1 dir=$2 pattern=$3 file found=()
  while IFS= read -r file; do
    if [[ -f $dir/$file && ! -L $dir/$file ]] && grep -qxE "$pattern" <<<"$file"; then found+=("$file"); fi
  done < <(prn_files "$dir")
  if ((${#found[@]} != 1)); then
    fail "$what: expected one new report matching '$pattern', found ${#found[@]}: ${found[*]:-none}; files: $(ls -A "$dir" | tr '\n' ' ')"
    return
  fi
  expect_reports "$what" "$dir/${found[0]}" 1 "$B4_REPORT_LINES"
  expect_printed "$what" "$dir.out" "${found[0]}" 1 "$dir"
}

# Earlier reports under the names of the coming seconds.
mkdir files
for stamp in "${stamps[@]}"; do
  printf 'earlier report of %s\r\n\f\r\n' "$stamp" >"files/keihi-$stamp.prn"
done
cp -a files files.before
answers "${road[@]}" >road.in
run_keihi files.out road.in files
expect_status "names taken by files" 0
for stamp in "${stamps[@]}"; do
  if ! cmp -s "files.before/keihi-$stamp.prn" "files/keihi-$stamp.prn"; then
    fail "names taken by files: keihi-$stamp.prn was changed: $(od -c "files/keihi-$stamp.prn" | head -3)"
  fi
done
expect_new_report "names taken by files" files "keihi-[0-9]{8}-[0-9]{6}-2\.prn"

# Links under the same names, and dangling links under their -2 forms:
# the report must not go through either, so it takes the -3 form.
mkdir links outside
printf 'not a report\n' >outside/target
cp outside/target target.before
for stamp in "${stamps[@]}"; do
  ln -s ../outside/target "links/keihi-$stamp.prn"
  ln -s ../outside/made-through-a-link "links/keihi-$stamp-2.prn"
done
run_keihi links.out road.in links
expect_status "names taken by links" 0
if ! cmp -s target.before outside/target; then
  fail "names taken by links: the link target was written: $(od -c outside/target | head -3)"
fi
if [[ -e outside/made-through-a-link ]]; then
  fail "names taken by links: a file was created through a dangling link"
fi
for stamp in "${stamps[@]}"; do
  for name in "keihi-$stamp.prn" "keihi-$stamp-2.prn"; do
    if [[ ! -L links/$name ]]; then fail "names taken by links: the link $name was replaced"; fi
  done
done
expect_new_report "names taken by links" links "keihi-[0-9]{8}-[0-9]{6}-3\.prn"

e2e_end
