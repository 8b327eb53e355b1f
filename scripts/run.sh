#!/usr/bin/env bash
# Installs what is missing, builds build/keihi and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target keihi
exec ./build/keihi
