#!/usr/bin/env bash
# Checks that every C++ source of the repository is formatted as
# .clang-format says (clang-format --dry-run -Werror); prints each
# difference and exits 1 when any file is not. Exits 77 (skipped) without
# clang-format. Fix with: clang-format -i FILE...
set -uo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "SKIP: clang-format is missing (scripts/install-deps.sh test installs it)"
  exit 77
fi
sources=()
while IFS= read -r file; do
  [[ -f $file ]] && sources+=("$file")  # not one removed and not yet committed
done < <(git ls-files --cached --others --exclude-standard -- '*.cc' '*.h')
((${#sources[@]} > 0)) || { echo "no C++ sources found: not a git checkout?" >&2; exit 1; }
if clang-format --dry-run -Werror "${sources[@]}"; then
  echo "clang-format: ${#sources[@]} files formatted"
else
  echo "clang-format: files above are not formatted; run clang-format -i on them"
  exit 1
fi
