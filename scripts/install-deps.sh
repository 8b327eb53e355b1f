#!/usr/bin/env bash
# Installs the Debian packages that keihi needs and that are absent.
# Usage: scripts/install-deps.sh run|package|test
set -euo pipefail

run_packages=(
  g++ make cmake pkgconf
  libncurses-dev
  libcairo2-dev libpango1.0-dev fonts-ipafont-gothic
  libtomlplusplus-dev nlohmann-json3-dev zlib1g-dev libisal-dev
  gettext po4a locales
  libmicrohttpd-dev
)
# Making and checking the Debian package (scripts/package.sh).
package_packages=(
  "${run_packages[@]}"
  dpkg-dev file lintian
)
test_packages=(
  "${run_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  # libcsv: the reference of the CSV scanner's differential test and fuzzer;
  # libfccp-dev and mawk: the CSV readers and the awk bench/ measures beside.
  libcsv-dev libfccp-dev mawk
  clang libclang-rt-14-dev clang-format clang-tidy
  tmux strace poppler-utils procps time libseccomp-dev python3-openpyxl unzip
  "${package_packages[@]}" bash-completion man-db
  python3 chromium chromium-driver python3-selenium
)
# ja_JP.UTF-8 holds the eras (令和, 平成 ...) the cover sheet's dates are
# written in; the tests also run the program in the estimators' locales.
run_locales=(ja_JP.UTF-8:UTF-8)
test_locales=(ja_JP.UTF-8:UTF-8 ja_JP.eucJP:EUC-JP)

case "${1:-}" in
  run) wanted=("${run_packages[@]}") locales=("${run_locales[@]}") ;;
  package) wanted=("${package_packages[@]}") locales=() ;;
  test) wanted=("${test_packages[@]}") locales=("${test_locales[@]}") ;;
  *) echo "usage: $0 run|package|test" >&2; exit 2 ;;
esac

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
else
  sudo=(sudo)
fi

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Locales are compiled from the sources the package keeps; one that cannot
# be made is left out (the tests that need it say they are skipped).
have_locale() { locale -a 2>/dev/null | grep -qixF -- "$1"; }
for entry in "${locales[@]}"; do
  name=${entry%%:*} charmap=${entry#*:}
  # locale -a spells the codeset in lower case without the hyphen.
  short=${name%%.*}.$(tr -d '-' <<<"${name#*.}")
  have_locale "$name" || have_locale "$short" && continue
  echo "Generating locale $name"
  "${sudo[@]}" localedef -i "${name%%.*}" -f "$charmap" "$name" ||
    echo "cannot generate locale $name" >&2
done
