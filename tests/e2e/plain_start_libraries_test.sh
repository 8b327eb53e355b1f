#!/usr/bin/env bash
# The libraries a run loads, as the dynamic loader reports them
# (LD_DEBUG=libs): the workbooks' own, ISA-L and zlib, come by name with the
# first workbook and with nothing else, neither with a plain session, nor
# with the CSV records of calc, nor with --version.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin

printf '工事名称,直接工事費\r\n工事,12000000\r\n' >sheet.csv

# loaded NAME ARGS...: runs the program under the loader's report and lists
# the libraries it loaded, one a line, into NAME.libs.
loaded() {
  local name=$1
  shift
  LD_DEBUG=libs LD_DEBUG_OUTPUT="$PWD/$name.debug" timeout "$E2E_TIMEOUT" "$KEIHI" "$@" \
    </dev/null >/dev/null 2>&1
  echo "$?" >"$name.status"
  sed -nE 's/.*calling init: ([^ ]+).*/\1/p' "$name".debug.* | sort -u >"$name.libs"
}

loaded version --version
loaded session
loaded records calc sheet.csv
loaded workbook calc --format xlsx -o sheet.xlsx sheet.csv

for name in version session records workbook; do
  [[ $(cat "$name.status") == 0 ]] || fail "$name: exit status $(cat "$name.status")"
  grep -q 'libc\.so' "$name.libs" || fail "$name: the loader's report names no libc: $(cat "$name.libs")"
done
for name in version session records; do
  if grep -qE '/lib(isal|z)\.so' "$name.libs"; then
    fail "$name: a workbook's library was loaded: $(tr '\n' ' ' <"$name.libs")"
  fi
done
for library in isal z; do
  grep -qE "/lib$library\.so" workbook.libs ||
    fail "the workbook: lib$library was not loaded: $(tr '\n' ' ' <workbook.libs)"
done

e2e_end
