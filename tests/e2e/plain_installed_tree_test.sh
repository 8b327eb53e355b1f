#!/usr/bin/env bash
# cmake --install of the built tree into a staging root (DESTDIR) under a
# prefix of its own: every file where GNUInstallDirs puts it, nothing
# writable by others, and the program, moved there, finds its PDF module
# in ../lib/keihi and its message catalogs in ../share/locale from its own
# location, also when run through a symlink, and never from the current
# folder; without a usable module there, it says so. An install into a folder that may not be written fails in cmake,
# with its message, and leaves nothing there.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
e2e_begin
build=$(dirname "$KEIHI")
[[ -f $build/cmake_install.cmake ]] || e2e_skip "no cmake_install.cmake beside $KEIHI"

prefix=/opt/keihi-test
if ! DESTDIR=$PWD/stage cmake --install "$build" --prefix "$prefix" >install.log 2>&1; then
  cat install.log >&2
  fail "cmake --install failed"
  e2e_end
fi
tree=$PWD/stage$prefix
expected="bin/keihi
lib/keihi/keihi-pdf.so
lib/keihi/keihi-serve
share/bash-completion/completions/keihi
share/doc/keihi/changelog.gz
share/doc/keihi/copyright
share/doc/keihi/examples/estimates.csv
share/doc/keihi/examples/open-cut.toml
share/locale/ja/LC_MESSAGES/keihi.mo
share/man/ja/man1/keihi.1.gz
share/man/man1/keihi.1.gz"
expect_same "the installed files" "$expected" "$(cd "$tree" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
expect_same "files writable by others" "" "$(find "$tree" -perm /o+w)"
expect_same "the module is not executable" "" "$(find "$tree/lib" -name '*.so' -perm /111)"

printf 'projectName = "設置試験"\ndirectCost = 12000000\n' >estimate.toml
mkdir -p links here
ln -s "$tree/bin/keihi" links/keihi
# Modules in the current folder and beside the symlink, that would be
# loaded if either were tried: not shared objects, so loading one would say
# that it cannot be used.
echo "not a module" >here/keihi-pdf.so
echo "not a module" >links/keihi-pdf.so
for program in "$tree/bin/keihi" "$PWD/links/keihi"; do
  (cd here && exec timeout "$E2E_TIMEOUT" "$program" print ../estimate.toml) >print.out 2>print.err
  RC=$?
  expect_status "print by $program" 0
  # keihi print names each report's files after its estimate's file.
  if ! grep -qE '^\.\./estimate\.toml: 印刷先: estimate-[0-9]{8}-[0-9]{6}\.prn、estimate-[0-9]{8}-[0-9]{6}-1\.pdf$' print.out; then
    fail "print by $program: the status line names no PDF: $(cat print.out print.err)"
  fi
  rm -f here/estimate-*.prn here/estimate-*.pdf
done

# keihi serve runs the installed keihi-serve, never one in the current
# folder or beside a symlink: its own check of --listen answers.
printf '#!/bin/sh\necho wrong program\n' >here/keihi-serve
cp here/keihi-serve links/keihi-serve
chmod +x here/keihi-serve links/keihi-serve
for program in "$tree/bin/keihi" "$PWD/links/keihi"; do
  (cd here && exec timeout "$E2E_TIMEOUT" "$program" serve --listen nowhere:1) >serve.out 2>serve.err
  RC=$?
  expect_status "serve by $program" 2
  expect_same "serve by $program: the installed keihi-serve's refusal" \
    "keihi: --listen needs an IPv4 address or an IPv6 one in brackets, not 'nowhere'" \
    "$(head -n 1 serve.err)"
done

# An installed module that is missing, or is no shared object: the report
# still goes to the .prn file, the status line says why there is no PDF,
# and the run ends with 1, as for any report not written whole.
module=$tree/lib/keihi/keihi-pdf.so
mv "$module" module.so
for case in "missing|keihi-pdf.soがありません" "not a module|keihi-pdf.soを開けません"; do
  what=${case%%|*} reason=${case#*|}
  [[ $what == "not a module" ]] && echo "not a module" >"$module"
  (cd here && exec timeout "$E2E_TIMEOUT" "$PWD/../links/keihi" print ../estimate.toml) >print.out 2>print.err
  RC=$?
  expect_status "print with the installed module $what" 1
  grep -qE "^\.\./estimate\.toml: 印刷先: estimate-[0-9]{8}-[0-9]{6}\.prn（PDFなし: $reason）\$" print.out ||
    fail "print with the installed module $what: $(cat print.out print.err)"
  rm -f here/estimate-*.prn here/estimate-*.pdf
done
mv module.so "$module"

# Permissions do not stop root: as root the install runs as the user nobody.
mkdir denied
chmod 0555 denied
chmod 0755 "$E2E_DIR"
as=()
((EUID == 0)) && command -v setpriv >/dev/null && as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if ((EUID == 0 && ${#as[@]} == 0)) || "${as[@]}" touch denied/probe 2>/dev/null ||
  ! "${as[@]}" test -r "$build/cmake_install.cmake"; then
  echo "not checked: an install that may not write (no user here is refused a 0555 folder)"
else
  "${as[@]}" cmake --install "$build" --prefix "$PWD/denied/usr" >denied.log 2>&1
  RC=$?
  ((RC != 0)) || fail "cmake --install into a folder that may not be written ended with 0"
  grep -q 'CMake Error' denied.log || fail "cmake said no error of its own: $(cat denied.log)"
  expect_same "files left in the folder that may not be written" "" "$(ls -A denied)"
fi

if locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  help=$(LANG=ja_JP.UTF-8 "$PWD/links/keihi" --help | head -n 1)
  expect_same "the installed catalog's help" "使い方: keihi [ファイル]" "$help"
fi
e2e_end
