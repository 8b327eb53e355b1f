#!/usr/bin/env bash
# Builds the Debian package, build-package/keihi_VERSION_ARCH.deb, with
# CPack from the package preset (the release preset installed under /usr),
# and checks it with lintian: any error fails. Prints the package's path on
# its last line.
#   bash scripts/package.sh [JOBS]     then   sudo apt install ./build-package/keihi_*.deb
# The package links the system's shared ncurses (KEIHI_STATIC_CURSES=OFF):
# Debian's security updates of a library must reach every program using it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package >&2
cmake --preset package >/dev/null
cmake --build --preset package -j"${1:-$(nproc)}" >&2
rm -f build-package/keihi_*.deb
(cd build-package && cpack -G DEB >&2)
debs=(build-package/keihi_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "package: cpack made no keihi_*.deb" >&2; exit 1; }
# Lintian's errors fail the build; its warnings are shown.
lintian --fail-on error --display-level '>=warning' "${debs[0]}" >&2 2> >(grep -v 'running with root privileges' >&2)
echo "${debs[0]}"
